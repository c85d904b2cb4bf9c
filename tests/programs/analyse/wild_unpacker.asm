; ---------------------------------------------------------------------------
; wild_unpacker.asm - a decruncher that runs wild
;
; Writes zeros over the zero page and the stack page, itself included its
; pointers and SYS's return, and jumps into what it wrote: a BRK at $0100.
; Two written pages entered from outside are a stage by size, but one in
; $0000-$01FF whose entry is a BRK: nothing is unpacked.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   ldx #0
        lda #0
fill    sta $0000,x
        sta $0100,x
        inx
        bne fill
        jmp $0100
