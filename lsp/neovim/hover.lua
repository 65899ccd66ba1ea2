-- Hover: on a markup line the unit lines it becomes, numbered as in the unit; on a tag name
-- what the guide says of it.
local t = dofile(vim.fn.fnamemodify(debug.getinfo(1, "S").source:sub(2), ":h") .. "/lib.lua")

t.run(function()
  local path = t.write("page.tpl", table.concat({
    '<COMPONENT CLASS="TPage">',
    "<VAR>i: Integer</VAR>",
    "<p>Hello</p>",
    "</COMPONENT>",
    "",
  }, "\n"))
  local id = t.start()
  local buf = t.open(path, id)

  local function hover(line, character)
    local replies = vim.lsp.buf_request_sync(buf, "textDocument/hover", {
      textDocument = { uri = vim.uri_from_bufnr(buf) },
      position = { line = line, character = character },
    }, 10000)
    local reply = replies and replies[id]
    if not reply or reply.err or not reply.result then
      t.fail("no hover at " .. line .. ":" .. character .. ": " .. vim.inspect(replies))
      return ""
    end
    t.expect_eq(reply.result.contents.kind, "markdown", "neovim reads Markdown")
    return reply.result.contents.value
  end

  local markup = hover(2, 4)
  t.expect_find(markup, "```pascal", "a Pascal block")
  t.expect_find(markup, " procedure TPage.Execute;", "the routine it lands in")
  t.expect_find(markup, "  Outputstream.write('<p>Hello</p>');", "the write statement")
  local var = hover(1, 6)
  t.expect_find(var, "i: Integer;", "the declaration in Execute's var section")
  local tag = hover(1, 2)
  t.expect_find(tag, "`VAR`: The local variables of the body it stands in", "the guide on VAR")
end)
