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
        .section .note.GNU-stack,"",@progbits
