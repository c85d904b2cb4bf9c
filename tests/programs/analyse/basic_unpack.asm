; ---------------------------------------------------------------------------
; basic_unpack.asm - a program that unpacks itself and starts through RUN
;
; As the BASIC-start modes of packers do: the start copies a mover to
; $C000 and runs it there; the mover copies the stored program (two pages,
; a BASIC program and its code, kept after the mover) to $0801, sets
; BASIC's end pointer behind it, links its lines (LINKPRG, $A533), sets the
; text pointer to its start and clears the variables ($A659), and goes on
; in BASIC's NEWSTT ($A7AE).  BASIC runs the stored program's line
; 10 SYSPEEK(43)+256*PEEK(44)+26, whose code right behind the line
; prints a line and returns; BASIC finds the program's end and stops.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

PAGES = 2

start   sei
        ldx #mover_end - mover_start
move    lda mover - 1,x
        sta $c000 - 1,x
        dex
        bne move
        jmp $c000

mover
        .logical $c000
mover_start
        lda #<stored
        sta $fb
        lda #>stored
        sta $fc
        lda #<$0801
        sta $fd
        lda #>$0801
        sta $fe
        ldx #PAGES
        ldy #0
copy    lda ($fb),y
        sta ($fd),y
        iny
        bne copy
        inc $fc
        inc $fe
        dex
        bne copy
        lda #<program_end
        sta $2d
        lda #>program_end
        sta $2e
        cli
        jsr $a533               ; LINKPRG
        jsr $a659               ; the text pointer to the start, CLR
        jmp $a7ae               ; NEWSTT: BASIC runs the program
mover_end
        .endlogical

stored
        .logical $0801
        .word $ffff, 10         ; a link LINKPRG sets anew
        .byte $9e, $c2          ; SYS PEEK
        .text "(43)"
        .byte $aa               ; +
        .text "256"
        .byte $ac, $c2          ; * PEEK
        .text "(44)"
        .byte $aa               ; +
        .text "26"
        .byte 0
        .word 0                 ; end of the BASIC program
        .cerror * != $0801 + 26, "the code must lie 26 bytes after BASIC's start"
main    ldx #0
print   lda text,x
        beq done
        jsr $ffd2
        inx
        bne print
done    rts
text    .text "UNPACKED BY RUN", 13, 0
        .fill $0801 + PAGES * 256 - *, $00
program_end
        .endlogical
