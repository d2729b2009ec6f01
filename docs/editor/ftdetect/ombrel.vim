" Ombrel programs: files ending in .ombsrc, and scripts started by ombrun.
autocmd BufRead,BufNewFile *.ombsrc setfiletype ombrel
autocmd BufRead,BufNewFile * if getline(1) =~# '^#!.*\<ombrun\>' | setfiletype ombrel | endif
