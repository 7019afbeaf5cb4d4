// setjmp and longjmp, by which FreeType and libpng leave a failed parse. They keep the registers that the UEFI calling
// convention makes a callee preserve, which exactly fills MinGW's jmp_buf.

#include <csetjmp>

static_assert(sizeof(jmp_buf) >= 10 * 8 + 10 * 16);

asm(R"(
  .text
  .globl _setjmp
_setjmp:
  .set offset, 0
  .irp register, rbx, rbp, rdi, rsi, r12, r13, r14, r15, rsp
  mov %\register, offset(%rcx)
  .set offset, offset + 8
  .endr
  mov (%rsp), %rax
  mov %rax, offset(%rcx)
  .set offset, offset + 8
  .irp number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movups %xmm\number, offset(%rcx)
  .set offset, offset + 16
  .endr
  xor %eax, %eax
  ret

  .globl longjmp
longjmp:
  .set offset, 0
  .irp register, rbx, rbp, rdi, rsi, r12, r13, r14, r15, rsp
  mov offset(%rcx), %\register
  .set offset, offset + 8
  .endr
  mov offset(%rcx), %rax
  mov %rax, (%rsp)
  .set offset, offset + 8
  .irp number, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
  movups offset(%rcx), %xmm\number
  .set offset, offset + 16
  .endr
  mov $1, %eax
  test %edx, %edx
  cmovnz %edx, %eax
  ret
)");
