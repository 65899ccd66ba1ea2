" Reads output.txt into the quickfix list with the errorformat sourced before, and writes
" FILE|LINE|COLUMN|TYPE of each entry vim can jump to into vim.txt.
cgetfile output.txt
call writefile(map(filter(getqflist(), 'v:val.valid'),
      \ 'bufname(v:val.bufnr) . "|" . v:val.lnum . "|" . v:val.col . "|" . v:val.type'), 'vim.txt')
qall!
