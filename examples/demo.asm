; ---------------------------------------------------------------------------
; demo.asm - a small C64 program to try MORVA on
;
; Build:   64tass --case-sensitive --cbm-prg -o examples/demo.prg examples/demo.asm
;
; What it does on a real C64 (LOAD "DEMO",8 : RUN):
;   - clears the screen, prints a greeting through the KERNAL (CHROUT),
;   - pokes a title in screen codes straight into screen memory,
;   - shows a smiley sprite in the middle of the screen,
;   - installs an IRQ handler that cycles the sprite's colour and an NMI
;     handler that steps the border colour when RESTORE is pressed,
;   - waits for a key (GETIN), then leaves through an indirect JMP to a
;     routine that puts the vectors back and returns to BASIC.
;
; What it holds for the disassembler:
;   - a BASIC launcher "10 SYS2061" at $0801, machine code from $080D,
;   - code the first trace follows (KERNAL calls, forward and backward
;     branches, a JSR to a local subroutine, an absolute JMP, RTS),
;   - code no trace reaches by itself: the routine behind JMP (exitvec)
;     and the two interrupt handlers (one ends in JMP $EA31, one in RTI),
;   - data: a vector table, a colour table, PETSCII text, screen-code
;     text, one character (8 bytes), a sprite (63 bytes) and a two-strip
;     hi-res bitmap (96 bytes).
; ---------------------------------------------------------------------------

; KERNAL entry points and system locations used below
CHROUT  = $ffd2         ; print the character in A
GETIN   = $ffe4         ; read a key from the keyboard buffer, 0 = none
CLRSCR  = $e544         ; clear the screen, cursor home
IRQEND  = $ea31         ; the KERNAL's own IRQ routine (keyboard, cursor)
NMIEND  = $fe47         ; the KERNAL's own NMI routine
CINV    = $0314         ; IRQ vector
NMINV   = $0318         ; NMI vector
SCREEN  = $0400         ; screen memory
COLRAM  = $d800         ; colour RAM, one colour per screen position
SPRPTR0 = $07f8         ; sprite 0 data pointer (screen memory + $03f8)
VIC     = $d000         ; VIC-II registers
FRAMES  = $fb           ; a free zero-page byte: frame counter of the IRQ

; ---------------------------------------------------------------------------
; BASIC launcher: 10 SYS2061
; Stored as: link to the next line, line number, the SYS token $9E, the
; digits as PETSCII, the 0 that ends the line, then the empty link 00 00.
; ---------------------------------------------------------------------------
        * = $0801
        .word nextline          ; link to the next line
        .word 10                ; line number 10
        .byte $9e               ; token of SYS
        .text "2061"            ; the start address in decimal
        .byte 0                 ; end of the line
nextline
        .word 0                 ; empty link: end of the BASIC program

; ---------------------------------------------------------------------------
; Main program, entered by SYS2061
; ---------------------------------------------------------------------------
start
        .cerror start != 2061, "the SYS line must name the start address"
        sei                     ; no interrupts while the vectors change
        lda irqvec              ; IRQ vector from the table below
        sta CINV
        lda irqvec+1
        sta CINV+1
        lda nmivec              ; NMI vector (RESTORE key)
        sta NMINV
        lda nmivec+1
        sta NMINV+1
        cli

        jsr CLRSCR              ; clear the screen
        ldx #0
print   lda message,x           ; print the greeting up to its 0 byte
        beq printed             ; forward branch: done
        jsr CHROUT
        inx
        bne print               ; backward branch: next character
printed
        ldx #titlelen-1         ; copy the screen-code title to row 12
copy    lda title,x
        sta SCREEN+12*40+13,x
        lda #1                  ; white: older KERNALs clear colour RAM
        sta COLRAM+12*40+13,x   ; to the background colour
        dex
        bpl copy                ; backward branch

        jsr showsprite          ; local subroutine

wait    jsr GETIN               ; wait for a key
        bne pressed             ; forward branch: a key came
        jmp wait                ; absolute JMP back to the poll
pressed
        jmp (exitvec)           ; indirect JMP: the trace cannot follow it

; Switch on sprite 0 with the smiley, in the middle of the screen.
showsprite
        lda #sprite/64          ; data block of the sprite in bank 0
        sta SPRPTR0
        lda #172                ; x position
        sta VIC+0
        lda #180                ; y position: below the title
        sta VIC+1
        lda #1                  ; white to begin with
        sta VIC+39
        lda #%00000001          ; sprite 0 on
        sta VIC+21
        rts

; ---------------------------------------------------------------------------
; Reached only through JMP (exitvec): put the KERNAL's vectors back,
; switch the sprite off and return to BASIC.
; ---------------------------------------------------------------------------
finish
        sei
        lda #<IRQEND
        sta CINV
        lda #>IRQEND
        sta CINV+1
        lda #<NMIEND
        sta NMINV
        lda #>NMIEND
        sta NMINV+1
        cli
        lda #0
        sta VIC+21              ; all sprites off
        rts                     ; back to BASIC's READY.

; ---------------------------------------------------------------------------
; IRQ handler (via $0314), once a frame: every 16 frames the sprite
; takes the next colour of the table; then on to the KERNAL's IRQ routine.
; ---------------------------------------------------------------------------
irq
        inc FRAMES
        lda FRAMES
        and #$0f
        bne irqdone             ; not yet the 16th frame
        lda FRAMES
        lsr a
        lsr a
        lsr a
        lsr a
        and #$07
        tax
        lda colours,x
        sta VIC+39              ; sprite 0 colour
irqdone
        jmp IRQEND

; ---------------------------------------------------------------------------
; NMI handler (via $0318), run when RESTORE is pressed: the KERNAL has
; pushed nothing but the interrupt frame, so this handler touches no
; register and returns with RTI.
; ---------------------------------------------------------------------------
nmi
        inc VIC+32              ; next border colour
        rti

; ---------------------------------------------------------------------------
; Data
; ---------------------------------------------------------------------------

; Vector table: little-endian words (show it as a word dump).
exitvec .word finish            ; target of the indirect JMP
irqvec  .word irq               ; installed in $0314/$0315
nmivec  .word nmi               ; installed in $0318/$0319

; Sprite colours the IRQ handler cycles through (a hex dump).
colours .byte 1, 7, 3, 5, 13, 14, 10, 2

; Greeting in PETSCII for CHROUT (an ASCII dump): 13 is RETURN.
message .text "MORVA DEMO", 13, 13
        .text "PRESS ANY KEY TO RETURN TO BASIC.", 13, 0

; Title in screen codes, poked into screen memory (A..Z are 1..26).
        .enc "screen"
title   .text "MORVA-DEMO"
titlelen = * - title
        .enc "none"

; One character, 8 bytes of 8 pixels each (a heart).
heart   .byte %01100110         ; .##..##.
        .byte %11111111         ; ########
        .byte %11111111         ; ########
        .byte %11111111         ; ########
        .byte %01111110         ; .######.
        .byte %00111100         ; ..####..
        .byte %00011000         ; ...##...
        .byte %00000000         ; ........

; The VIC-II fetches a sprite from a 64-byte block.
        .align 64, 0

; Sprite: 21 rows of 3 bytes (24 pixels), a smiley.
sprite  .byte %00000000, %00111100, %00000000   ; ..........####..........
        .byte %00000001, %11111111, %10000000   ; .......##########.......
        .byte %00000111, %00000000, %11100000   ; .....###........###.....
        .byte %00001100, %00000000, %00110000   ; ....##............##....
        .byte %00011000, %00000000, %00011000   ; ...##..............##...
        .byte %00110000, %00000000, %00001100   ; ..##................##..
        .byte %01100001, %10000001, %10000110   ; .##....##......##....##.
        .byte %01100001, %10000001, %10000110   ; .##....##......##....##.
        .byte %01100001, %10000001, %10000110   ; .##....##......##....##.
        .byte %01000000, %00000000, %00000010   ; .#....................#.
        .byte %11000000, %00000000, %00000011   ; ##....................##
        .byte %01000000, %00000000, %00000010   ; .#....................#.
        .byte %01100100, %00000000, %00100110   ; .##..#............#..##.
        .byte %01100011, %00000000, %11000110   ; .##...##........##...##.
        .byte %01100000, %11111111, %00000110   ; .##.....########.....##.
        .byte %00110000, %00000000, %00001100   ; ..##................##..
        .byte %00011000, %00000000, %00011000   ; ...##..............##...
        .byte %00001100, %00000000, %00110000   ; ....##............##....
        .byte %00000111, %00000000, %11100000   ; .....###........###.....
        .byte %00000001, %11111111, %10000000   ; .......##########.......
        .byte %00000000, %00111100, %00000000   ; ..........####..........
        .byte 0                                 ; pad to the full 64 bytes

; Hi-res bitmap: two strips of 6 cells, 8 bytes per cell (one byte per
; pixel row), cells left to right, as the VIC-II reads a bitmap.
; First strip "MORVA!", second strip " DEMO" and a heart.
bitmap
        .byte %11000110, %11101110, %11111110, %11010110   ; M
        .byte %11000110, %11000110, %11000110, %00000000
        .byte %01111100, %11000110, %11000110, %11000110   ; O
        .byte %11000110, %11000110, %01111100, %00000000
        .byte %11111100, %11000110, %11000110, %11111100   ; R
        .byte %11011000, %11001100, %11000110, %00000000
        .byte %11000110, %11000110, %11000110, %11000110   ; V
        .byte %01101100, %00111000, %00010000, %00000000
        .byte %00111000, %01101100, %11000110, %11111110   ; A
        .byte %11000110, %11000110, %11000110, %00000000
        .byte %00011000, %00011000, %00011000, %00011000   ; !
        .byte %00000000, %00011000, %00011000, %00000000

        .byte %00000000, %00000000, %00000000, %00000000   ; (blank)
        .byte %00000000, %00000000, %00000000, %00000000
        .byte %11111000, %11001100, %11000110, %11000110   ; D
        .byte %11000110, %11001100, %11111000, %00000000
        .byte %11111110, %11000000, %11000000, %11111000   ; E
        .byte %11000000, %11000000, %11111110, %00000000
        .byte %11000110, %11101110, %11111110, %11010110   ; M
        .byte %11000110, %11000110, %11000110, %00000000
        .byte %01111100, %11000110, %11000110, %11000110   ; O
        .byte %11000110, %11000110, %01111100, %00000000
        .byte %01100110, %11111111, %11111111, %11111111   ; heart
        .byte %01111110, %00111100, %00011000, %00000000
bitmapend
        .cerror bitmapend - bitmap != 96, "the bitmap is two strips of 48 bytes"
