-- Templates with mistakes: each diagnostic at its line and column over what it concerns, and
-- cleared by the edits that mend them, made with nvim_buf_set_text so that neovim sends them
-- to the server as range edits.
local t = dofile(vim.fn.fnamemodify(debug.getinfo(1, "S").source:sub(2), ":h") .. "/lib.lua")

t.run(function()
  local path = t.write("page.tpl", table.concat({
    '<COMPONENT CLASS="TPage">',
    '<METHOD NAME="Greet"><% Outputstream.write(\'hi\'); %></method>',
    "<p>Hello</p>",
    '<METHD NAME="Bye"/>',
    "</COMPONENT>",
    "",
  }, "\n"))
  local id = t.start()
  local buf = t.open(path, id)
  t.expect_eq(vim.lsp.get_client_by_id(id).resolved_capabilities.text_document_did_change, 2,
    "the server asks for range edits")

  local d = t.wait(buf, function(d) return #d == 2 end, "two diagnostics")
  table.sort(d, function(a, b) return a.lnum < b.lnum end)
  if #d == 2 then
    t.expect_eq(d[1].lnum, 1, "closing-tag-case line")
    t.expect_eq(d[1].col, 52, "closing-tag-case column")
    t.expect_eq(d[1].end_col, 61, "closing-tag-case end")
    t.expect_eq(d[1].severity, vim.diagnostic.severity.ERROR, "closing-tag-case severity")
    t.expect_find(d[1].message, 'does not close the METHOD element', "closing-tag-case message")
    t.expect_eq(d[1].source, "QVRCheck", "source")
    t.expect_eq(d[2].lnum, 3, "unknown-tag line")
    t.expect_eq(d[2].col, 0, "unknown-tag column")
    t.expect_eq(d[2].end_col, 6, "unknown-tag end")
    t.expect_eq(d[2].severity, vim.diagnostic.severity.ERROR, "unknown-tag severity")
    t.expect_find(d[2].message, 'unknown tag "<METHD"', "unknown-tag message")
  end

  -- "</method>" becomes "</METHOD>": one mistake is left.
  vim.api.nvim_buf_set_text(buf, 1, 54, 1, 60, { "METHOD" })
  d = t.wait(buf, function(d) return #d == 1 and d[1].lnum == 3 end, "the closing tag mended")
  -- "<METHD" becomes "<EVENT": none is left.
  vim.api.nvim_buf_set_text(buf, 3, 1, 3, 6, { "EVENT" })
  t.wait(buf, function(d) return #d == 0 end, "every diagnostic cleared")
  -- A line break typed into the component's class: the mistake comes back a line down.
  vim.api.nvim_buf_set_text(buf, 0, 0, 0, 0, { "", "" })
  vim.api.nvim_buf_set_text(buf, 4, 1, 4, 6, { "METHD" })
  d = t.wait(buf, function(d) return #d == 1 end, "the mistake made again")
  if #d == 1 then
    t.expect_eq(d[1].lnum, 4, "line after the edit")
    t.expect_eq(d[1].col, 0, "column after the edit")
  end
end)
