// Entry thunks of the native routines. Compiled code calls a routine with the units of its parameters
// in EAX, EDX and ECX, the other parameters pushed in declaration order (a Real in a 12-byte cell, a
// Double in 8 bytes, anything else in 4; the last one nearest the return address), a String result
// through a hidden last unit, and expects the callee to remove its stack cells. A thunk realigns the
// stack, passes the units in declaration order to the C++ native sys_<name> as an ordinary call, and
// returns its result where compiled code expects it (AL, EAX or ST(0)) with RET n. EBX, ESI, EDI and
// EBP are kept, as C++ code keeps them. On the way back a bounded unit call whose time passed while the
// native ran is ended (kplc_check_time_out, pascal/machine/unitcall.h).
//
// THUNK name, units: the units in declaration order, each one of eax, edx, ecx (a register unit) or
// s4, s8, s12 (a stack cell of that size).
        .text

.macro THUNK name:req, units:vararg
        .globl  thunk_\name
        .type   thunk_\name, @function
thunk_\name:
        .set    .Lstack, 0
        .set    .Largs, 0
        .irp    u, \units
        .ifc    \u, eax
        .set    .Largs, .Largs + 4
        .endif
        .ifc    \u, edx
        .set    .Largs, .Largs + 4
        .endif
        .ifc    \u, ecx
        .set    .Largs, .Largs + 4
        .endif
        .ifc    \u, s4
        .set    .Lstack, .Lstack + 4
        .endif
        .ifc    \u, s8
        .set    .Lstack, .Lstack + 8
        .endif
        .ifc    \u, s12
        .set    .Lstack, .Lstack + 12
        .endif
        .endr
        .set    .Largs, .Largs + .Lstack
        pushl   %ebp
        movl    %esp, %ebp
        andl    $-16, %esp
        subl    $((.Largs + 15) & -16), %esp
        cld
        // Register units first, while the registers still hold them.
        .set    .Ldst, 0
        .irp    u, \units
        .ifc    \u, eax
        movl    %eax, .Ldst(%esp)
        .endif
        .ifc    \u, edx
        movl    %edx, .Ldst(%esp)
        .endif
        .ifc    \u, ecx
        movl    %ecx, .Ldst(%esp)
        .endif
        .ifc    \u, s8
        .set    .Ldst, .Ldst + 4
        .endif
        .ifc    \u, s12
        .set    .Ldst, .Ldst + 8
        .endif
        .ifnb   \u
        .set    .Ldst, .Ldst + 4
        .endif
        .endr
        // Then the stack cells, the first parameter's cell highest.
        .set    .Ldst, 0
        .set    .Lsrc, 8 + .Lstack
        .irp    u, \units
        .ifc    \u, s4
        .set    .Lsrc, .Lsrc - 4
        movl    .Lsrc(%ebp), %eax
        movl    %eax, .Ldst(%esp)
        .endif
        .ifc    \u, s8
        .set    .Lsrc, .Lsrc - 8
        movl    .Lsrc(%ebp), %eax
        movl    %eax, .Ldst(%esp)
        movl    .Lsrc+4(%ebp), %eax
        movl    %eax, .Ldst+4(%esp)
        .set    .Ldst, .Ldst + 4
        .endif
        .ifc    \u, s12
        .set    .Lsrc, .Lsrc - 12
        movl    .Lsrc(%ebp), %eax
        movl    %eax, .Ldst(%esp)
        movl    .Lsrc+4(%ebp), %eax
        movl    %eax, .Ldst+4(%esp)
        movl    .Lsrc+8(%ebp), %eax
        movl    %eax, .Ldst+8(%esp)
        .set    .Ldst, .Ldst + 8
        .endif
        .ifnb   \u
        .set    .Ldst, .Ldst + 4
        .endif
        .endr
        call    sys_\name
        // A bounded call whose time passed in the native ends here, on the way back to unit code.
        pushl   %eax
        pushl   %edx
        pushl   $0
        pushl   4(%ebp)
        call    kplc_check_time_out
        addl    $8, %esp
        popl    %edx
        popl    %eax
        leave
        .if     .Lstack
        ret     $.Lstack
        .else
        ret
        .endif
        .size   thunk_\name, .-thunk_\name
.endm

// Conversions and strings.
THUNK INTTOSTR, eax, edx
THUNK STRTOINT, eax
THUNK FLOATTOSTR, s12, eax
THUNK STRTOFLOAT, eax
THUNK INTTOHEX, eax, edx, ecx
THUNK COPY, eax, edx, ecx, s4
THUNK VAL, eax, edx, ecx
THUNK POS, eax, edx
THUNK DELETE, eax, edx, ecx, s4
THUNK INSERT, eax, edx, ecx, s4
THUNK LENGTH, eax, edx
THUNK CHR, eax, edx
THUNK ORD, eax
THUNK CLEARBLANK, eax, edx
THUNK UPCASES, eax, edx
THUNK LOCASES, eax, edx

// Memory, bits, logic and words.
THUNK MOVE, eax, edx, ecx
THUNK CALLDEBUG
THUNK SETBIT, eax, edx
THUNK RESETBIT, eax, edx
THUNK FIXBIT, eax, edx, ecx
THUNK TESTBIT, eax, edx
THUNK GETMEM, eax, edx
THUNK FREEMEM, eax, edx
THUNK NOT, eax
THUNK ADDR, eax
THUNK FILLCHAR, eax, edx, ecx
THUNK LOWORD, eax
THUNK HIWORD, eax
THUNK LO, eax
THUNK HI, eax

// Mathematics.
THUNK COS, s12
THUNK SIN, s12
THUNK EXP, s12
THUNK INT, s12
THUNK FRAC, s12
THUNK TRUNC, s12
THUNK DEGTORAD, s12
THUNK ABS, s12
THUNK ARCTAN, s12
THUNK LN, s12
THUNK SQR, s12
THUNK SQRT, s12

// Port and memory I/O.
THUNK READPORT, eax
THUNK WRITEPORT, eax, edx
THUNK READMEM, eax, edx
THUNK WRITEMEM, eax, edx, ecx

// Ladder power flow.
THUNK COMPUTE2, eax, edx
THUNK COMPUTE3, eax, edx, ecx
THUNK COMPUTE4, eax, edx, ecx, s4
THUNK COMPUTE5, eax, edx, ecx, s4, s4
THUNK COMPUTE6, eax, edx, ecx, s4, s4, s4
THUNK COMPUTE7, eax, edx, ecx, s4, s4, s4, s4
THUNK COMPUTE8, eax, edx, ecx, s4, s4, s4, s4, s4
THUNK COMPUTE9, eax, edx, ecx, s4, s4, s4, s4, s4, s4
THUNK COMPUTE10, eax, edx, ecx, s4, s4, s4, s4, s4, s4, s4
THUNK COMPUTE11, eax, edx, ecx, s4, s4, s4, s4, s4, s4, s4, s4
THUNK COMPUTE12, eax, edx, ecx, s4, s4, s4, s4, s4, s4, s4, s4, s4
THUNK COMPUTE13, eax, edx, ecx, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4
THUNK COMPUTE14, eax, edx, ecx, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4
THUNK COMPUTE15, eax, edx, ecx, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4
THUNK COMPUTE16, eax, edx, ecx, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4, s4
THUNK DIFFUSE, eax
THUNK ISET, eax

// Dates.
THUNK STRTODATETIME, eax
THUNK STRTOTIME, eax
THUNK DATETIMETOSTR, s12, eax
THUNK DATETOSTR, s12, eax
THUNK TIMETOSTR, s12, eax
THUNK FORMATDATETIME, eax, s12, edx
THUNK DAYOFWEEK, s12
THUNK ENCODEDATE, eax, edx, ecx
THUNK ENCODETIME, eax, edx, ecx, s4
THUNK NOW

// PLC variables, units, link variables and tasks.
THUNK GETKPUVALUE, eax, edx
THUNK SETKPUVALUE, eax, edx
THUNK GETKPUADDR, eax
THUNK GETKPUTYPE, eax
THUNK GETVARLEN, eax, edx, ecx
THUNK KPUNLOAD, eax
THUNK KPLOAD, eax
THUNK GETDVE, eax, edx
THUNK RUNTASK, eax, edx
THUNK SETTASK, eax, edx
THUNK GETTASK, eax
THUNK CALLTASK, eax

// Files.
THUNK FILETEXTOPEN, eax, edx
THUNK FILETEXTAPPEND, eax, edx
THUNK FILETEXTCLOSE, eax
THUNK READLN, eax, edx, ecx
THUNK WRITELN, eax, edx
THUNK EOF, eax
THUNK FILEDELETE, eax
THUNK FILEEXISTS, eax
THUNK FILERENAME, eax, edx
THUNK FILECOPY, eax, edx
THUNK FILECONCAT, eax, edx
THUNK EXTRACTRES, eax, edx

// Host and sun.
THUNK GETMAINHWND
THUNK PROCESSMESSAGES, eax
THUNK GetSunSet, s12, s12
THUNK GetSunrise, s12, s12

        .section .note.GNU-stack,"",@progbits
