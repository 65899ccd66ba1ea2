;; Parses output.txt in compilation-mode with the settings loaded before, and writes
;; FILE|LINE|COLUMN|TYPE of each message Emacs can jump to into emacs.txt.
(require 'compile)
(with-temp-buffer
  (insert-file-contents "output.txt")
  (compilation-mode)
  (compilation--ensure-parse (point-max))
  (let ((pos (point-min)) (found '()))
    (while (setq pos (next-single-property-change pos 'compilation-message))
      (let* ((msg (get-text-property pos 'compilation-message))
             (loc (and msg (compilation--message->loc msg))))
        (when loc
          (push (format "%s|%s|%s|%s" (caar (compilation--loc->file-struct loc))
                        (compilation--loc->line loc) (or (compilation--loc->col loc) 0)
                        (aref ["info" "warning" "error"] (compilation--message->type msg)))
                found))))
    (with-temp-file "emacs.txt"
      (dolist (line (nreverse found)) (insert line "\n")))))
