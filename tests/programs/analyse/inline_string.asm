; ---------------------------------------------------------------------------
; inline_string.asm - text after a JSR that the callee skips
;
; `print` pulls its return address (the JSR's last byte), prints the text
; that follows the JSR up to its 0 through CHROUT, pushes the address of
; the 0 and returns after it.  The bytes after each JSR are text, not code:
; the trace decodes "HELLO" as PHA, EOR $4C, JMP $0D4F and never reaches
; the second JSR; the run shows where each JSR really returns.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

ptr     = $fb

start   jsr print
        .text "HELLO", 13, 0
        jsr print
        .text "WORLD", 13, 0
        rts

print   pla
        sta ptr
        pla
        sta ptr+1
        ldy #0
next    inc ptr                 ; the next character
        bne get
        inc ptr+1
get     lda (ptr),y
        beq end
        jsr $ffd2
        jmp next
end     lda ptr+1               ; the 0: RTS goes on after it
        pha
        lda ptr
        pha
        rts
