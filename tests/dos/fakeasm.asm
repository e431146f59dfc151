; SPDX-License-Identifier: MIT
; A stand-in for the DOS assembler in tests, an MZ .EXE.
;
;   FAKEASM [switches] source
;
; Switches start with / or -: /i<path> adds a folder where include files are looked for (after
; the current folder), /l or /la asks for a listing; the others are taken and ignored. The source
; is read line by line; an "include name" or include "name" line (any case) reads that file too.
; A line holding ERROR gives "**Error** <file>(<line>) ..." and one holding WARNING a warning,
; in the assembler's format, and the summary follows; an include file is named by the path it
; was opened through (an /i folder and its name). Without errors it writes <base>.OBJ (and
; <base>.LST with /l) in the current folder; after errors it deletes an old <base>.OBJ, as TASM
; does. A line "; undefined" makes the module call PRINTNUM, which no module defines: the object
; file then names the external and the module, the source as the assembler was given it. The
; exit code is 1 after errors, else 0, unless a line "; exit N" chooses it. A line "; hang"
; makes it loop for ever, "; flood" print for ever; a line "; record" writes its command tail
; and the current folder to RECORD.TXT in the current folder.
        bits 16
%include "mz.inc"

        section head start=0
        MZ_HEADER image_size

        section text follows=head vstart=100h

MAX_PATHS       equ 8           ; /i folders
MAX_DEPTH       equ 8           ; source and nested include files
NAME_SIZE       equ 80
LINE_SIZE       equ 250

start:  cld
        mov di, raw_tail
        call copy_tail
        call read_words

        mov si, banner
        call print
        mov si, [source]
        test si, si
        jnz .named
        mov si, usage
        call print
        mov al, 2
        jmp quit
.named: mov si, assembling
        call print
        mov si, [source]
        call print
        call newline
        mov dx, si
        mov ax, 3D00h
        int 21h
        jnc .opened
        mov si, no_source
        call print
        mov si, [source]
        call print
        call newline
        mov al, 2
        jmp quit
.opened:
        call push_file

; Reads the files on the stack line by line until the source itself has ended.
lines:  call top_entry
        mov bx, [handles+bx]
        call read_line
        jnc .line
        mov ah, 3Eh
        int 21h
        dec word [depth]
        jnz lines
        jmp summary
.line:  call top_entry
        inc word [line_numbers+bx]
        call check_line
        jmp lines

summary:
        mov si, error_count
        call print
        mov ax, [errors]
        call print_count
        mov si, warning_count
        call print
        mov ax, [warnings]
        call print_count
        mov si, passes
        call print
        cmp word [errors], 0
        jne .failed
        call object_text
        mov si, obj_ext
        mov bp, object
        call write_result
        cmp byte [listing], 0
        je .code
        mov si, lst_ext
        mov cx, lst_text_size
        mov bp, lst_text
        call write_result
        jmp .code
.failed:
        mov si, obj_ext
        call delete_result
.code:  mov al, [exit_code]
        cmp byte [exit_chosen], 0
        jne quit
        xor al, al
        cmp word [errors], 0
        je quit
        mov al, 1
quit:   mov ah, 4Ch
        int 21h

; A switch at BX: /l or /la asks for a listing, /i<path> adds an include folder.
on_switch:
        mov al, [bx+1]
        or al, 20h
        cmp al, 'l'
        jne .not_l
        mov byte [listing], 1
        ret
.not_l: cmp al, 'i'
        jne .end
        cmp byte [bx+2], 0
        je .end
        mov di, [path_count]
        cmp di, MAX_PATHS
        jae .end
        shl di, 1
        lea ax, [bx+2]
        mov [paths+di], ax
        inc word [path_count]
.end:   ret

; BX = the offset of the top entry in the word-sized stack arrays.
top_entry:
        mov bx, [depth]
        dec bx
        shl bx, 1
        ret

; Puts the open file AX, named at SI, on top of the stack.
push_file:
        call top_entry
        add bx, 2
        mov [handles+bx], ax
        mov word [line_numbers+bx], 0
        mov ax, [depth]
        mov cx, NAME_SIZE
        mul cx
        add ax, names
        mov di, ax
        mov [name_of+bx], di
        call append
        inc word [depth]
        ret

; Reads one line of the file BX into line, without its line end. Carry set at the end of file.
read_line:
        mov di, line
        xor bp, bp
.byte:  mov ah, 3Fh
        mov cx, 1
        mov dx, one_byte
        int 21h
        jc .end
        test ax, ax
        jz .end
        inc bp
        mov al, [one_byte]
        cmp al, 10
        je .done
        cmp al, 13
        je .byte
        cmp di, line + LINE_SIZE
        jae .byte
        stosb
        jmp .byte
.end:   test bp, bp
        jnz .done
        stc
        ret
.done:  mov byte [di], 0
        clc
        ret

; Looks for the text at DI in line. Carry clear when found, BX then points just after it.
find:   push si
        push di
        mov si, line
.try:   cmp byte [si], 0
        je .no
        push si
        push di
.compare:
        mov al, [di]
        test al, al
        jz .yes
        cmp al, [si]
        jne .differ
        inc si
        inc di
        jmp .compare
.yes:   mov bx, si
        pop di
        pop si
        pop di
        pop si
        clc
        ret
.differ:
        pop di
        pop si
        inc si
        jmp .try
.no:    pop di
        pop si
        stc
        ret

check_line:
        mov di, word_error
        call find
        jc .warning
        mov si, error_tag
        mov di, error_text
        xor bp, bp
        call report
        inc word [errors]
        jmp .exit
.warning:
        mov di, word_warning
        call find
        jc .exit
        mov si, warning_tag
        mov di, warning_text
        xor bp, bp
        call report
        inc word [warnings]
.exit:  mov di, word_exit
        call find
        jc .hang
        mov si, bx
        call read_number
        mov [exit_code], al
        mov byte [exit_chosen], 1
.hang:  mov di, word_hang
        call find
        jc .flood
        mov si, hanging
        call print
.forever:
        jmp .forever
.flood: mov di, word_flood
        call find
        jc .undefined
.again: mov si, flooding
        call print
        jmp .again
.undefined:
        mov di, word_undefined
        call find
        jc .record
        mov byte [undefined], 1
.record:
        mov di, word_record
        call find
        jc .include
        call record
.include:
        jmp check_include

; Prints "<tag at SI><file>(<line>) <text at DI>" for the file on top of the stack, then the
; text at BP unless BP is zero, and a line end.
report: call print
        call top_entry
        mov si, [name_of+bx]
        call print
        mov si, open_paren
        call print
        mov ax, [line_numbers+bx]
        call print_number
        mov si, close_paren
        call print
        mov si, di
        call print
        test bp, bp
        jz .end
        mov si, bp
        call print
.end:   call newline
        ret

; Prints AX as the summary does: "None" for 0, then a line end.
print_count:
        test ax, ax
        jnz .number
        mov si, none
        call print
        jmp .end
.number:
        call print_number
.end:   call newline
        ret

; Reads a decimal number at SI (after blanks) into AX.
read_number:
        call skip_blanks
        xor ax, ax
.digit: mov bl, [si]
        sub bl, '0'
        cmp bl, 9
        ja .end
        mov cx, 10
        mul cx
        xor bh, bh
        add ax, bx
        inc si
        jmp .digit
.end:   ret

; Writes RECORD.TXT: the command tail as received, a line end, the current folder, a line end.
record: mov di, record_text
        mov si, raw_tail
        call append
        mov si, crlf
        call append
        mov ah, 19h
        int 21h
        add al, 'A'
        stosb
        mov ax, '\' * 256 + ':'
        stosw
        mov si, di
        xor dl, dl
        mov ah, 47h
        int 21h
        mov byte [di+64], 0
.end:   cmp byte [di], 0
        je .ended
        inc di
        jmp .end
.ended: mov si, crlf
        call append
        mov cx, di
        sub cx, record_text
        mov si, record_text
        mov dx, record_file
        call write_new_file
        ret

; An include line: opens the named file in the current folder or in one of the /i folders and
; puts it on the stack, or reports that it cannot be found.
check_include:
        mov si, line
        call skip_blanks
        mov di, word_include
        mov cx, 7
.keyword:
        mov al, [si]
        or al, 20h
        cmp al, [di]
        jne .not
        inc si
        inc di
        loop .keyword
        mov al, [si]
        cmp al, ' '
        je .blank
        cmp al, 9
        jne .not
.blank: call skip_blanks
        mov di, include_name
        mov ah, 0
        cmp byte [si], '"'
        jne .copy
        inc si
        mov ah, '"'
.copy:  lodsb
        test al, al
        jz .copied
        cmp ah, 0
        jne .quoted
        cmp al, ' '
        je .copied
        cmp al, 9
        je .copied
        cmp al, ';'
        je .copied
        jmp .keep
.quoted:
        cmp al, ah
        je .copied
.keep:  cmp di, include_name + NAME_SIZE - 1
        jae .copy
        stosb
        jmp .copy
.copied:
        mov byte [di], 0
        cmp di, include_name
        je .not
        cmp word [depth], MAX_DEPTH
        jae .not
        mov dx, include_name
        mov ax, 3D00h
        int 21h
        jnc .found
        xor bx, bx
.path:  cmp bx, [path_count]
        jae .missing
        push bx
        shl bx, 1
        mov si, [paths+bx]
        mov di, path_name
        call append
        mov al, [di-1]
        cmp al, '\'
        je .joined
        cmp al, ':'
        je .joined
        mov al, '\'
        stosb
.joined:
        mov si, include_name
        call append
        pop bx
        mov dx, path_name
        mov ax, 3D00h
        int 21h
        jnc .found_on_path
        inc bx
        jmp .path
.found_on_path:
        mov si, path_name
        call push_file
        ret
.found: mov si, include_name
        call push_file
.not:   ret
.missing:
        mov si, error_tag
        mov di, cannot_locate
        mov bp, include_name
        call report
        inc word [errors]
        ret

; Writes <base of the source><extension at SI> in the current folder with CX bytes from BP.
write_result:
        call result_path
        mov si, bp
        call write_new_file
        ret

; Deletes <base of the source><extension at SI> in the current folder, if it is there.
delete_result:
        call result_path
        mov ah, 41h
        int 21h
        ret

; DX = result_name = <base of the source><extension at SI>.
result_path:
        mov di, result_name
        push si
        mov si, [source]
        call base_name
        pop si
        call append
        mov dx, result_name
        ret

; Makes the object file's text in object, CX its length: the mark, then, when the module calls
; the undefined PRINTNUM, "EXTRN PRINTNUM <source>".
object_text:
        mov di, object
        mov si, obj_text
        call append
        cmp byte [undefined], 0
        je .done
        mov si, extrn_text
        call append
        mov si, [source]
        call append
        mov si, crlf
        call append
.done:  mov cx, di
        sub cx, object
        ret

%include "dosio.inc"
%include "words.inc"

banner          db 'Fake Assembler  Version 1.0  (a stand-in for tests)', 13, 10, 13, 10, 0
usage           db 'Syntax: FAKEASM [options] source', 13, 10, 0
assembling      db 'Assembling file:   ', 0
no_source       db '**Fatal** Unable to open source file: ', 0
error_tag       db '**Error** ', 0
warning_tag     db '**Warning** ', 0
error_text      db 'Fake error in this line', 0
warning_text    db 'Fake warning in this line', 0
cannot_locate   db 'Cannot locate include file ', 0
open_paren      db '(', 0
close_paren     db ') ', 0
error_count     db 'Error messages:    ', 0
warning_count   db 'Warning messages:  ', 0
passes          db 'Passes:            1', 13, 10, 0
none            db 'None', 0
hanging         db 'Hanging until stopped', 13, 10, 0
flooding        db 'Flooding the output until stopped', 13, 10, 0
word_error      db 'ERROR', 0
word_warning    db 'WARNING', 0
word_exit       db '; exit ', 0
word_hang       db '; hang', 0
word_flood      db '; flood', 0
word_undefined  db '; undefined', 0
word_record     db '; record', 0
word_include    db 'include', 0
record_file     db 'RECORD.TXT', 0
obj_ext         db '.OBJ', 0
lst_ext         db '.LST', 0
obj_text        db 'FAKEOBJ', 13, 10, 0
extrn_text      db 'EXTRN PRINTNUM ', 0
lst_text        db 'Fake listing', 13, 10
lst_text_size   equ $ - lst_text

source          dw 0
first_word      equ source
listing         db 0
exit_code       db 0
exit_chosen     db 0
undefined       db 0
errors          dw 0
warnings        dw 0
path_count      dw 0
depth           dw 0

image_end:
image_size      equ image_end - start

; Buffers past the end of the image, in the memory the header asks for.
        absolute image_end
paths           resw MAX_PATHS
handles         resw MAX_DEPTH
line_numbers    resw MAX_DEPTH
name_of         resw MAX_DEPTH
names           resb NAME_SIZE * MAX_DEPTH
raw_tail        resb 130
words           resb 130
one_byte        resb 1
line            resb LINE_SIZE + 2
include_name    resb NAME_SIZE
path_name       resb 200
result_name     resb 80
record_text     resb 300
object          resb 200
