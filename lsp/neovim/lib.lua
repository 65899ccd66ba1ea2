-- Shared by the neovim tests: QVRCheck --lsp started by neovim's own client, as a user's
-- configuration starts it, templates opened in buffers, their diagnostics waited for.
local M = {}

M.check = assert(os.getenv("QVR_CHECK"), "QVR_CHECK names the QVRCheck binary")
M.work = assert(os.getenv("QVR_WORK"), "QVR_WORK names a scratch directory")
M.failures = 0

function M.fail(message)
  io.stderr:write("FAIL: " .. message .. "\n")
  M.failures = M.failures + 1
end

function M.expect_eq(got, want, what)
  if got ~= want then
    M.fail(what .. ": got " .. vim.inspect(got) .. ", want " .. vim.inspect(want))
  end
end

function M.expect_find(text, part, what)
  if type(text) ~= "string" or not text:find(part, 1, true) then
    M.fail(what .. ": " .. vim.inspect(part) .. " not in " .. vim.inspect(text))
  end
end

vim.fn.delete(M.work, "rf")
vim.fn.mkdir(M.work, "p")
-- A test that hangs ends the run instead of the suite's timeout.
vim.defer_fn(function()
  M.fail("timed out")
  vim.cmd("cquit 2")
end, 120000)

function M.write(name, bytes)
  local path = M.work .. "/" .. name
  local f = assert(io.open(path, "wb"))
  f:write(bytes)
  f:close()
  return path
end

-- The server with neovim's plain client, once it has answered initialize; edits go out at once,
-- not debounced.
function M.start(options)
  local ready = false
  local id = vim.lsp.start_client({
    name = "QVRCheck",
    cmd = { M.check, "--lsp" },
    root_dir = M.work,
    init_options = options,
    flags = { debounce_text_changes = 0 },
    on_init = function()
      ready = true
    end,
  })
  assert(id, "the client did not start")
  assert(vim.wait(20000, function() return ready end, 20), "the server did not initialize")
  M.client = id
  return id
end

function M.open(path, id)
  vim.cmd("edit " .. vim.fn.fnameescape(path))
  local buf = vim.api.nvim_get_current_buf()
  assert(vim.lsp.buf_attach_client(buf, id), "the client did not attach")
  return buf
end

-- The buffer's diagnostics once fits(diagnostics) holds.
function M.wait(buf, fits, what)
  local ok = vim.wait(20000, function()
    return fits(vim.diagnostic.get(buf))
  end, 20)
  if not ok then
    M.fail("waited in vain for " .. what .. "; diagnostics: " .. vim.inspect(vim.diagnostic.get(buf)))
  end
  return vim.diagnostic.get(buf)
end

-- Runs the scenario, stops the server and ends neovim with 0 when every expectation held.
function M.run(scenario)
  local ok, err = xpcall(scenario, debug.traceback)
  if not ok then M.fail(err) end
  if M.client then
    vim.lsp.stop_client(M.client)
    if not vim.wait(5000, function() return vim.lsp.get_client_by_id(M.client) == nil end, 20) then
      M.fail("the server did not stop")
    end
  end
  vim.cmd(M.failures > 0 and "cquit 1" or "qall!")
end

return M
