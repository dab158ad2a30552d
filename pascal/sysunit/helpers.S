// The compiler helpers of the system unit. Generated code calls them through their slots with a
// register contract each (not the routine convention); every helper keeps the registers its contract
// does not name. "FPU" is the x87 stack of the generated code, st(0) its top. Short strings are a
// length byte followed by up to 255 characters.
        .intel_syntax noprefix
        .text
// The helpers lie between these two marks: code that holds no state of the program's own, which a
// unit call may be ended in like unit code.
        .globl  kplc_helpers_begin
kplc_helpers_begin:

.macro HELPER name
        .globl  helper_\name
        .type   helper_\name, @function
helper_\name:
.endm

// EAX := EAX mod ESI, the remainder with the sign of EAX; EDX kept. A zero divisor faults (division
// by zero) and so ends the program's call; -2147483648 mod -1, which the processor cannot divide, is 0.
HELPER MOD
        cmp     esi, -1
        je      1f
        push    edx
        cdq
        idiv    esi
        mov     eax, edx
        pop     edx
        ret
1:      xor     eax, eax
        ret

// EAX := EAX shifted left (SHL) or right, logical (SHR), by ESI modulo 32.
HELPER SHL
        push    ecx
        mov     ecx, esi
        shl     eax, cl
        pop     ecx
        ret

HELPER SHR
        push    ecx
        mov     ecx, esi
        shr     eax, cl
        pop     ecx
        ret

HELPER ORINT
        or      eax, esi
        ret

HELPER ANDINT
        and     eax, esi
        ret

HELPER XORINT
        xor     eax, esi
        ret

// FPU: st(1) / st(0) replaces both; a zero divisor gives 0.0. AX is used.
HELPER DIVZERO
        ftst
        fnstsw  ax
        sahf
        je      1f
        fdivp   st(1), st
        ret
1:      fstp    st(0)
        fstp    st(0)
        fldz
        ret

// Pops st(0), rounded in the FPU's rounding mode, into EAX (EXT2INT, INT2BYTE) or ESI (EXT2INTESI).
HELPER EXT2INT
        push    eax
        fistp   dword ptr [esp]
        pop     eax
        ret

HELPER INT2BYTE
        push    eax
        fistp   dword ptr [esp]
        pop     eax
        ret

HELPER EXT2INTESI
        push    esi
        fistp   dword ptr [esp]
        pop     esi
        ret

// The byte (BYTE2INT) or word (WORD2INT) at [ESI], zero-extended, into EAX and onto the FPU.
HELPER BYTE2INT
        movzx   eax, byte ptr [esi]
        push    eax
        fild    dword ptr [esp]
        pop     eax
        ret

HELPER WORD2INT
        movzx   eax, word ptr [esi]
        push    eax
        fild    dword ptr [esp]
        pop     eax
        ret

// EAX (EAX2REAL) or ESI (ESI2REAL), signed, onto the FPU.
HELPER EAX2REAL
        push    eax
        fild    dword ptr [esp]
        add     esp, 4
        ret

HELPER ESI2REAL
        push    esi
        fild    dword ptr [esp]
        add     esp, 4
        ret

// Pops st(0) into [ESI], limited to the range of the target: a value at or above the maximum (or not
// a number) stores the maximum, a value at or below the minimum the minimum, any other value is
// rounded in the FPU's rounding mode.
.macro SATURATE max, min, store
        push    eax
        push    \max
        fild    dword ptr [esp]         // st(0) = max, st(1) = value
        fcomip  st, st(1)               // max <= value (or unordered): the maximum
        jbe     2f
        mov     dword ptr [esp], \min
        fild    dword ptr [esp]
        fcomip  st, st(1)               // min >= value: the minimum
        jae     3f
        fistp   dword ptr [esp]
        pop     eax
        \store
        pop     eax
        ret
2:      fstp    st(0)
        mov     eax, \max
        add     esp, 4
        \store
        pop     eax
        ret
3:      fstp    st(0)
        mov     eax, \min
        add     esp, 4
        \store
        pop     eax
        ret
.endm

HELPER STOREBYTEORMAXBYTE
        SATURATE 255, 0, "mov byte ptr [esi], al"

HELPER STOREWORDORMAXWORD
        SATURATE 65535, 0, "mov word ptr [esi], ax"

HELPER STOREINTORMAXINTEGER
        SATURATE 2147483647, -2147483648, "mov dword ptr [esi], eax"

// Copies the short string at [EDX] to [EAX]; EDX := the destination. EAX and ECX are used.
HELPER PSTRCPY
        push    esi
        push    edi
        mov     esi, edx
        mov     edi, eax
        movzx   ecx, byte ptr [esi]
        inc     ecx
        cld
        rep movsb
        pop     edi
        pop     esi
        mov     edx, eax
        ret

// Appends the short string at [EDX] to the one at [EAX], keeping only the characters that fit in
// 255; EDX := the destination. EAX and ECX are used.
HELPER PSTRCAT
        push    esi
        push    edi
        push    ebx
        movzx   ebx, byte ptr [eax]     // length of the destination
        movzx   ecx, byte ptr [edx]     // length of the source
        mov     edi, 255
        sub     edi, ebx                // room left
        cmp     ecx, edi
        jbe     1f
        mov     ecx, edi
1:      lea     esi, [edx + 1]
        lea     edi, [eax + ebx + 1]
        add     ebx, ecx
        mov     byte ptr [eax], bl
        cld
        rep movsb
        pop     ebx
        pop     edi
        pop     esi
        mov     edx, eax
        ret

// EAX := 1 when the short strings at [EAX] and [EDX] are equal (length and bytes), else 0. ECX and EDX
// are used.
HELPER PSTRCMP
        push    esi
        push    edi
        mov     esi, eax
        mov     edi, edx
        movzx   ecx, byte ptr [esi]
        cmp     cl, byte ptr [edi]
        jne     1f
        lea     esi, [esi + 1]          // LEA and CLD keep the flags of the length test,
        lea     edi, [edi + 1]          // which REPE CMPSB leaves as they are when there are no
        cld                             // characters to compare
        repe cmpsb
1:      sete    al
        movzx   eax, al
        pop     edi
        pop     esi
        ret

// [EAX] := the one-character string of the character at [EDX + BL]; EBX keeps its low byte only;
// EDX := the destination.
HELPER PSTRCPYX
        movzx   ebx, bl
        mov     dl, byte ptr [edx + ebx]
        mov     byte ptr [eax], 1
        mov     byte ptr [eax + 1], dl
        mov     edx, eax
        ret

// Appends the character at [EDX + EBX] to the short string at [EAX]; a string that already holds 255
// characters stays as it is. EDX := the destination.
HELPER PSTRCATX
        push    ecx
        mov     dl, byte ptr [edx + ebx]
        movzx   ecx, byte ptr [eax]
        cmp     ecx, 255
        jae     1f
        inc     ecx
        mov     byte ptr [eax], cl
        mov     byte ptr [eax + ecx], dl
1:      pop     ecx
        mov     edx, eax
        ret

// Stores the character of the one-character string at [EDX] at index BL of the short string at
// [EAX]; an index past the length makes it the length. BH is cleared; ECX is used.
HELPER PSTRAFFECTX
        xor     bh, bh
        push    esi
        movzx   esi, bl
        movzx   ecx, byte ptr [eax]
        cmp     esi, ecx
        jbe     1f
        mov     byte ptr [eax], bl
1:      mov     cl, byte ptr [edx + 1]
        mov     byte ptr [eax + esi], cl
        pop     esi
        ret

        .globl  kplc_helpers_end
kplc_helpers_end:
        .section .note.GNU-stack,"",@progbits
