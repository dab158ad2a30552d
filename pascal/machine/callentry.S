// kplc_call_entry(entry): calls entry with every general register saved, the direction flag clear.
        .text
        .globl  kplc_call_entry
        .type   kplc_call_entry, @function
kplc_call_entry:
        movl    4(%esp), %eax
        pushal
        cld
        call    *%eax
        cld
        popal
        ret
        .size   kplc_call_entry, .-kplc_call_entry

// kplc_resume_context(gregs): continues the code a signal interrupted, from a copy of the context's
// general registers (ucontext_t gregs order), without the rt_sigreturn that a handler's return would
// make: qemu-i386 reloads %gs there from its one descriptor table for all threads, and so gives the
// thread the thread storage of the last thread started. The segment registers stay as they are. The
// four words below the interrupted ESP carry ECX, EAX, EFLAGS and EIP to the final RET.
        .globl  kplc_resume_context
        .type   kplc_resume_context, @function
kplc_resume_context:
        movl    4(%esp), %eax
        movl    28(%eax), %ecx          // ESP
        subl    $16, %ecx
        movl    56(%eax), %edx          // EIP
        movl    %edx, 12(%ecx)
        movl    64(%eax), %edx          // EFLAGS
        movl    %edx, 8(%ecx)
        movl    44(%eax), %edx          // EAX
        movl    %edx, 4(%ecx)
        movl    40(%eax), %edx          // ECX
        movl    %edx, (%ecx)
        movl    16(%eax), %edi
        movl    20(%eax), %esi
        movl    24(%eax), %ebp
        movl    32(%eax), %ebx
        movl    36(%eax), %edx
        movl    %ecx, %esp
        popl    %ecx
        popl    %eax
        popfl
        ret
        .size   kplc_resume_context, .-kplc_resume_context

        .section .note.GNU-stack,"",@progbits
