; SPDX-License-Identifier: MIT
; A stand-in for the program the student builds: writes its command tail to TAIL.TXT in the
; current folder, echoes it to standard output and ends with exit code 0. A .COM program; the
; fake linker also wraps it in an MZ header to make an .EXE.
        bits 16
        org 100h

start:  cld
        mov dx, tail_file
        mov si, 81h
        xor ch, ch
        mov cl, [80h]
        call write_new_file
        mov si, ran_with
        call print
        mov di, tail
        call copy_tail
        mov si, tail
        call print
        call newline
        mov ax, 4C00h
        int 21h

%include "dosio.inc"

tail_file db 'TAIL.TXT', 0
ran_with db 'Program ran with:', 0
tail:
