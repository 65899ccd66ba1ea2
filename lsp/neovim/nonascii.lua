-- Text before the mistake that is not ASCII: neovim counts UTF-16 units, as the server does
-- then, so the diagnostic stands where neovim shows the mistake; a file of Latin-1 bytes, which
-- neovim decodes as Latin-1, alike.
local t = dofile(vim.fn.fnamemodify(debug.getinfo(1, "S").source:sub(2), ":h") .. "/lib.lua")

t.run(function()
  local id = t.start()
  -- "Café" (é two bytes, one unit) and an emoji (four bytes, two units) before "<%=".
  local buf = t.open(t.write("utf8.tpl", "<p>Caf\195\169 \240\159\152\128 <%= x %></p>\n"), id)
  local d = t.wait(buf, function(d) return #d == 1 end, "the mistake after UTF-8 text")
  if #d == 1 then
    t.expect_eq(d[1].lnum, 0, "line")
    t.expect_eq(d[1].col, 14, "byte column in the buffer")
    t.expect_eq(d[1].end_col, 17, "end")
    t.expect_find(d[1].message, '"<%=" is not part of the template language', "message")
  end

  -- "Caf" + a Latin-1 é: not UTF-8, so neovim reads the file as Latin-1 and holds é as UTF-8.
  local latin = t.open(t.write("latin1.tpl", "<p>Caf\233 <%= x %></p>\n"), id)
  t.expect_eq(vim.bo[latin].fileencoding, "latin1", "the file's encoding as neovim read it")
  d = t.wait(latin, function(d) return #d == 1 end, "the mistake after Latin-1 text")
  if #d == 1 then
    t.expect_eq(d[1].col, 9, "byte column in the buffer")
    t.expect_eq(vim.api.nvim_buf_get_text(latin, 0, d[1].col, 0, d[1].end_col, {})[1], "<%=",
      "the text under the diagnostic")
  end
end)
