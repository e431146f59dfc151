; SPDX-License-Identifier: MIT
; A stand-in for the DOS linker in tests, an MZ .EXE.
;
;   FAKELINK [switches] object
;
; Reads the object file (".OBJ" is added to a name without an extension); one the fake
; assembler did not write is refused. An object whose module calls an undefined symbol gives
; "Error: Undefined symbol <name> in module <module>", the module as the object file names it,
; and no program. Otherwise it writes <base>.EXE in the current folder, or <base>.COM with /t,
; holding the stand-in program TAILPROG, and <base>.MAP unless /x is given. Exit code 0, or 2
; when the object file is missing, not one of ours or calls an undefined symbol.
        bits 16
%include "mz.inc"

        section head start=0
        MZ_HEADER image_size

        section text follows=head vstart=100h

start:  cld
        call read_words
        mov si, banner
        call print
        cmp word [object], 0
        jne .named
        mov si, no_object
        call print
        jmp fail
.named: mov di, object_name
        mov si, [object]
        call append
        call has_extension
        jnc .open
        mov si, obj_ext
        call append
.open:  mov dx, object_name
        mov ax, 3D00h
        int 21h
        jnc .read
        mov si, cannot_open
        call print_quoted
        jmp fail
.read:  mov bx, ax
        mov ah, 3Fh
        mov cx, HEADER_SIZE - 1
        mov dx, header
        int 21h
        jnc .got
        xor ax, ax
.got:   mov di, header
        add di, ax
        mov byte [di], 0
        mov ah, 3Eh
        int 21h
        mov si, header
        mov di, magic
        mov cx, 7
        repe cmpsb
        je .extrn
        mov si, bad_object
        call print_quoted
        jmp fail
.extrn: mov si, header + 9
        mov di, extrn_mark
        mov cx, 6
        repe cmpsb
        jne .link
        call undefined_symbol
        jmp fail

.link:  mov di, result_name
        mov si, object_name
        call base_name
        mov si, exe_ext
        cmp byte [make_com], 0
        je .ext
        mov si, com_ext
.ext:   call append
        mov si, linking
        call print
        mov si, result_name
        call print
        call newline
        mov dx, result_name
        mov si, exe_header
        mov cx, exe_size
        cmp byte [make_com], 0
        je .write
        mov si, program
        mov cx, program_size
.write: call write_new_file
        cmp byte [no_map], 0
        jne .done
        mov di, result_name
        mov si, object_name
        call base_name
        mov si, map_ext
        call append
        mov dx, result_name
        mov si, map_text
        mov cx, map_text_size
        call write_new_file
.done:  mov ax, 4C00h
        int 21h

fail:   mov ax, 4C02h
        int 21h

; A switch at BX: /t makes a .COM, /x leaves out the map file.
on_switch:
        mov al, [bx+1]
        or al, 20h
        cmp al, 't'
        jne .not_t
        mov byte [make_com], 1
.not_t: cmp al, 'x'
        jne .end
        mov byte [no_map], 1
.end:   ret

; Carry clear when the last part of object_name (after its last \, / or :) holds a dot.
has_extension:
        push si
        mov si, object_name
        xor ah, ah
.next:  lodsb
        test al, al
        jz .end
        cmp al, '.'
        je .dot
        cmp al, '\'
        je .sep
        cmp al, '/'
        je .sep
        cmp al, ':'
        jne .next
.sep:   xor ah, ah
        jmp .next
.dot:   mov ah, 1
        jmp .next
.end:   pop si
        cmp ah, 1
        je .yes
        stc
        ret
.yes:   clc
        ret

; At SI, "<symbol> <module>" and a line end: prints the linker's message for the symbol.
undefined_symbol:
        mov bx, si
.name:  lodsb
        test al, al
        jz .end
        cmp al, ' '
        jne .name
        mov byte [si-1], 0
        mov dx, si
.module:
        lodsb
        test al, al
        jz .cut
        cmp al, 13
        jne .module
.cut:   mov byte [si-1], 0
        mov si, undefined_text
        call print
        mov si, bx
        call print
        mov si, in_module
        call print
        mov si, dx
        call print
        call newline
.end:   ret

; Prints the text at SI, then 'object_name' in quotes and a line end.
print_quoted:
        call print
        mov si, quote
        call print
        mov si, object_name
        call print
        mov si, quote
        call print
        call newline
        ret

%include "dosio.inc"
%include "words.inc"

banner          db 'Fake Linker  Version 1.0  (a stand-in for tests)', 13, 10, 0
no_object       db 'Fatal: No object file named', 13, 10, 0
cannot_open     db 'Fatal: Unable to open file ', 0
bad_object      db 'Fatal: Bad object file ', 0
linking         db 'Linking to ', 0
quote           db "'", 0
magic           db 'FAKEOBJ'
extrn_mark      db 'EXTRN '
undefined_text  db 'Error: Undefined symbol ', 0
in_module       db ' in module ', 0
obj_ext         db '.OBJ', 0
exe_ext         db '.EXE', 0
com_ext         db '.COM', 0
map_ext         db '.MAP', 0
map_text        db 'Fake map', 13, 10
map_text_size   equ $ - map_text
object          dw 0
first_word      equ object
make_com        db 0
no_map          db 0

; The program the linker writes: TAILPROG, behind an MZ header for the .EXE.
exe_header:
        MZ_HEADER program_size
program:
        incbin "TAILPROG.COM"
program_size    equ $ - program
exe_size        equ $ - exe_header

image_end:
image_size      equ image_end - start

        absolute image_end
words           resb 130
object_name     resb 140
HEADER_SIZE     equ 200
header          resb HEADER_SIZE
result_name     resb 80
