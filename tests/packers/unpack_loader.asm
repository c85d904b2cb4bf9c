; ---------------------------------------------------------------------------
; unpack_loader.asm - the front of every packed program made by pack.py
;
; Included by rle_unpack.asm and lz77_unpack.asm, which define before it:
;   TAG   the format's letter in the parameter block ("R" or "L")
;   BODY  where the unpacker runs once it has moved itself out of the way
;   TOP   the end (exclusive) of the place the stream is moved to
; and after it the unpacker itself (unpack_pieces.asm and its own piece),
; between the labels body_image and stream, assembled with .logical BODY.
; pack.py gives on the command line of 64tass (-D):
;   LOAD        the address the unpacked program is written to
;   ENTRY       the address the unpacker jumps to when it is done
;   STREAM_LEN  the length of the packed stream that pack.py appends
;
; What runs, from RUN:
;   1. BASIC's "10 SYS 2061" enters the loader at $080D.
;   2. SEI, $01 = $34: every address is RAM, the ROMs and I/O are out.
;   3. The stream is moved to TOP-STREAM_LEN..TOP-1, last byte first, so
;      the unpacked program may cover the place the stream was loaded to.
;   4. The unpacker is copied to BODY and entered there.
;   5. It writes the program from LOAD on, sets $01 = $37 again, CLI, and
;      jumps to ENTRY with the stack as BASIC's SYS left it, so an RTS of
;      the unpacked program returns to BASIC.
; ---------------------------------------------------------------------------

src     = $fb                   ; two free zero-page words: the stream ...
dst     = $fd                   ; ... and the unpacked program

        * = $0801
        .word basicend          ; link to the next line
        .word 10                ; line number 10
        .byte $9e               ; token of SYS
        .text "2061"            ; the loader's address in decimal
        .byte 0                 ; end of the line
basicend
        .word 0                 ; empty link: end of the BASIC program

loader
        .cerror loader != 2061, "the SYS line must name the loader"
        jmp move

; The parameter block: what the packed file holds, for the tools that read
; it (the unpacker itself works from the same symbols).
params  .text TAG
        .word LOAD, ENTRY, STREAM_LEN, TOP, BODY, body_len

move    sei
        lda #$34                ; RAM everywhere: the stream's new place
        sta $01                 ; may lie under the KERNAL ROM
        lda #<stream_end
        sta src
        lda #>stream_end
        sta src+1
        lda #<TOP
        sta dst
        lda #>TOP
        sta dst+1
        ldy #0
moveone lda src                 ; both pointers one byte down
        bne +
        dec src+1
+       dec src
        lda dst
        bne +
        dec dst+1
+       dec dst
        lda (src),y
        sta (dst),y
        lda src                 ; until the stream's first byte is moved
        cmp #<stream
        bne moveone
        lda src+1
        cmp #>stream
        bne moveone

        ldx #body_len           ; the unpacker to its place, last byte first
place   lda body_image-1,x
        sta @w BODY-1,x         ; absolute: BODY-1 may be $00FF
        dex
        bne place
        lda #<(TOP-STREAM_LEN)  ; the stream's first byte
        sta src
        lda #>(TOP-STREAM_LEN)
        sta src+1
        lda #<LOAD              ; the program's first byte
        sta dst
        lda #>LOAD
        sta dst+1
        jmp BODY
