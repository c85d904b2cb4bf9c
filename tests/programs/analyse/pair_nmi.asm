; ---------------------------------------------------------------------------
; pair_nmi.asm - an NMI handler installed through $0318/$0319
;
; The pair is split over A and X with an instruction between.  The handler
; (RESTORE steps the border colour) never runs without the RESTORE key:
; only the pair finds it.  The program returns to BASIC with the handler
; in place.
; ---------------------------------------------------------------------------
        .include "launcher.inc"

start   lda #<onnmi
        ldx #>onnmi
        sei
        sta $0318
        stx $0319
        cli
        rts

onnmi   pha
        inc $d020
        pla
        rti

