-- Saving with compile set to the real fpc: a Pascal typo in a code block shows at the
-- template's line and column, from fpc, beside the checker's findings; nothing lands beside the
-- template.
local t = dofile(vim.fn.fnamemodify(debug.getinfo(1, "S").source:sub(2), ":h") .. "/lib.lua")

t.run(function()
  local fpc = assert(os.getenv("QVR_FPC"), "QVR_FPC names fpc")
  local runtime = assert(os.getenv("QVR_RUNTIME"), "QVR_RUNTIME names the run-time unit's folder")
  local path = t.write("shop.tpl", table.concat({
    '<COMPONENT CLASS="TShop" PROPERTIES="Title:string">',
    "<METHOD NAME=\"OnCreate\"><% Title := 'Corner Shop'; %></METHOD>",
    "<h1><% Outputstream.write(Title); %></h1>",
    "<p>Welcome!</p>",
    "<%",
    "  if Title <> '' then",
    "    Outputstream.write('<p>We are open</p>');",
    "  Outputstream.write(Titel);",
    "%>",
    "</COMPONENT>",
    "",
  }, "\n"))
  local id = t.start({ compile = { fpc, "-Mdelphi", "-Fu" .. runtime } })
  local buf = t.open(path, id)
  vim.cmd("write")
  local d = t.wait(buf, function(d)
    for _, x in ipairs(d) do
      if x.source == "fpc" then return true end
    end
    return false
  end, "fpc's error")
  local typo
  for _, x in ipairs(d) do
    if x.source == "fpc" and x.lnum ~= 0 then typo = x end
  end
  if typo then
    t.expect_eq(typo.lnum, 7, "line of the typo")
    t.expect_eq(typo.col, 21, "column of the typo")
    t.expect_eq(typo.end_col, 26, "end of the typo")
    t.expect_eq(typo.severity, vim.diagnostic.severity.ERROR, "severity")
    t.expect_find(typo.message, 'Identifier not found "Titel"', "message")
  else
    t.fail("no fpc diagnostic at the typo's line: " .. vim.inspect(d))
  end
  t.expect_eq(vim.fn.glob(t.work .. "/*"), path, "nothing beside the template")
end)
