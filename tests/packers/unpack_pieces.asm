; ---------------------------------------------------------------------------
; unpack_pieces.asm - what both unpackers share, included inside their
; .logical BODY block: the loop over the control bytes, the literal rows,
; the step past what was written, and the way out.  The including file
; follows it with its own piece for control bytes $80-$FF, `special`,
; entered with the control byte in A, Y = 0 and src past the control byte,
; which leaves Y = the count of bytes it wrote and goes to `advance`.
; ---------------------------------------------------------------------------
next    ldy #0
        lda (src),y             ; the control byte
        beq done
        inc src
        bne +
        inc src+1
+       tax
        bmi special
literal lda (src),y             ; X bytes as they stand
        sta (dst),y
        iny
        dex
        bne literal
        tya                     ; the stream past them
        clc
        adc src
        sta src
        bcc advance
        inc src+1
advance tya                     ; the program past the Y bytes written
        clc
        adc dst
        sta dst
        bcc next
        inc dst+1
        bcs next                ; always: C is still set
done    lda #$37                ; BASIC, KERNAL and I/O back
        sta $01
        cli
        jmp ENTRY
