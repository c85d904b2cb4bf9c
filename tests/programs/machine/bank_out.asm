; ---------------------------------------------------------------------------
; bank_out.asm - the RAM under the ROMs and the I/O, through $01
;
; With interrupts off:
; - with the ROMs in ($01 = $37) it fills the RAM under BASIC ($A000-$A0FF
;   with the index shifted right once) and under the KERNAL ($E000-$E0FF
;   with the index's low nibble): writes always reach the RAM; it also
;   copies a two-instruction routine to $E100;
; - $01 = $36 (BASIC out): adds up $A000-$A0FF: $3F80;
; - $01 = $35 (BASIC and KERNAL out, I/O in): $A000-$A0FF again and
;   $E000-$E0FF ($0780), and calls the routine at $E100 (A = $4B);
; - $01 = $34 (all RAM): fills $D000-$D0FF (index AND $3F) and adds it
;   up ($1F80);
; - $01 = $37 again: the border colour in $D020 is what it was (the RAM
;   under it took the writes), and $A000-$A0FF shows the ROM again (its
;   sum is not $3F80);
; - $00 = $28, $01 = $30: bits 0-2 of the port are inputs and its pull-ups
;   read them as 1, so the ROMs are in: the same sum as with $37;
; - puts $00 = $2F, $01 = $37 back, prints the sums and returns to BASIC.
; ---------------------------------------------------------------------------
        .include "machine.inc"

        #launcher
start   #print title
        sei
        lda VIC+$20
        and #$0f
        sta border

        ldx #0
fill    txa
        lsr a
        sta $a000,x
        txa
        and #$0f
        sta $e000,x
        inx
        bne fill
        ldx #routinelen-1
copy    lda routine,x
        sta $e100,x
        dex
        bpl copy

        lda #$36
        sta $01
        lda #>$a000
        jsr sumpage
        sta suma36
        stx suma36+1

        lda #$35
        sta $01
        lda #>$a000
        jsr sumpage
        sta suma35
        stx suma35+1
        lda #>$e000
        jsr sumpage
        sta sume35
        stx sume35+1
        lda #0
        jsr $e100               ; the copy in the RAM under the KERNAL
        sta fromram

        lda #$34
        sta $01
        ldx #0
fillio  txa
        and #$3f
        sta $d000,x
        inx
        bne fillio
        lda #>$d000
        jsr sumpage
        sta sumd34
        stx sumd34+1

        lda #$37
        sta $01
        lda VIC+$20
        and #$0f
        sta border2
        lda #>$a000
        jsr sumpage
        sta suma37
        stx suma37+1

        lda #$30                ; all RAM while the port drives the lines
        sta $01
        lda #$28                ; bits 0-2 inputs: pulled up to 1
        sta $00
        lda #>$a000
        jsr sumpage
        sta sumpull
        stx sumpull+1
        lda #$37
        sta $01
        lda #$2f
        sta $00
        cli

        #print atext
        lda suma36
        ldx suma36+1
        jsr puthex16
        lda #" "
        jsr CHROUT
        lda suma35
        ldx suma35+1
        jsr puthex16
        #print etext
        lda sume35
        ldx sume35+1
        jsr puthex16
        #print dtext
        lda sumd34
        ldx sumd34+1
        jsr puthex16
        #print codetext
        lda fromram
        jsr puthex
        lda #RETURN
        jsr CHROUT

        lda border2
        cmp border
        bne iochanged
        #print iokept
        jmp rom
iochanged
        #print iolost
rom     lda suma37
        cmp #<$3f80
        bne romseen
        lda suma37+1
        cmp #>$3f80
        beq romnotseen
romseen #print romtext
        jmp pullup
romnotseen
        #print noromtext
pullup  lda sumpull
        cmp suma37
        bne nopull
        lda sumpull+1
        cmp suma37+1
        bne nopull
        #print pulltext
        rts
nopull  #print nopulltext
        rts

; Add up the 256 bytes of page A: the sum in A (low) and X (high).
sumpage sta ptr+1
        lda #0
        sta ptr
        sta sumlo
        sta sumhi
        tay
_add    lda (ptr),y
        clc
        adc sumlo
        sta sumlo
        bcc _next
        inc sumhi
_next   iny
        bne _add
        lda sumlo
        ldx sumhi
        rts

; Copied to $E100 and called there with the KERNAL banked out.
routine lda #$4b
        rts
routinelen = * - routine

        .include "routines.inc"

title   .text CLR, "BANK OUT", RETURN, 0
atext   .text "A000 RAM ", 0
etext   .text RETURN, "E000 RAM ", 0
dtext   .text RETURN, "D000 RAM ", 0
codetext .text RETURN, "RAM CODE ", 0
iokept  .text "IO KEPT", RETURN, 0
iolost  .text "IO CHANGED", RETURN, 0
romtext .text "ROM SEEN", RETURN, 0
noromtext .text "ROM NOT SEEN", RETURN, 0
pulltext .text "PULL-UPS ROM", RETURN, 0
nopulltext .text "PULL-UPS RAM", RETURN, 0

border  .byte 0
border2 .byte 0
fromram .byte 0
sumlo   .byte 0
sumhi   .byte 0
suma36  .word 0
suma35  .word 0
sume35  .word 0
sumd34  .word 0
suma37  .word 0
sumpull .word 0
