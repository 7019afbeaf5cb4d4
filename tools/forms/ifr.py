"""IFR opcodes, and conditions as IFR expressions."""

import ast
import struct
from enum import IntEnum


class Op(IntEnum):
    FORM = 0x01
    SUBTITLE = 0x02
    TEXT = 0x03
    ONE_OF = 0x05
    CHECKBOX = 0x06
    NUMERIC = 0x07
    PASSWORD = 0x08
    ONE_OF_OPTION = 0x09
    SUPPRESS_IF = 0x0A
    ACTION = 0x0C
    FORM_SET = 0x0E
    REF = 0x0F
    NO_SUBMIT_IF = 0x10
    INCONSISTENT_IF = 0x11
    EQ_ID_VAL = 0x12
    EQ_ID_VAL_LIST = 0x14
    AND = 0x15
    OR = 0x16
    NOT = 0x17
    GRAY_OUT_IF = 0x19
    DATE = 0x1A
    TIME = 0x1B
    STRING = 0x1C
    REFRESH = 0x1D
    VARSTORE = 0x24
    VARSTORE_EFI = 0x26
    END = 0x29
    TRUE = 0x46
    DEFAULT = 0x5B
    DEFAULTSTORE = 0x5C
    GUID = 0x5F


SCOPE = 0x80


def opcode(op, layout="", *values, tail=b"", scope=False):
    body = struct.pack("<" + layout, *values) + tail
    return bytes([op, 2 + len(body) | (SCOPE if scope else 0)]) + body


END = opcode(Op.END)


def expression(line, source, question_id):
    """Compiles `Store.field == 1`, `!=`, `in (1, 2)`, `not`, `and`, `or` and `True`."""

    def constant(node):
        if not isinstance(node, ast.Constant) or not isinstance(node.value, int) or not 0 <= node.value <= 0xFFFF:
            raise line.mistake(f"{ast.unparse(node)} is not a 16-bit number")
        return node.value

    def postfix(node):
        match node:
            case ast.Constant(True):
                return [opcode(Op.TRUE)]
            case ast.UnaryOp(ast.Not(), operand):
                return postfix(operand) + [opcode(Op.NOT)]
            case ast.BoolOp(operator, [first, *others]):
                joint = opcode(Op.AND if isinstance(operator, ast.And) else Op.OR)
                return postfix(first) + [op for other in others for op in postfix(other) + [joint]]
            case ast.Compare(left, [ast.Eq() | ast.NotEq() as operator], [right]):
                equal = opcode(Op.EQ_ID_VAL, "HH", question_id(ast.unparse(left)), constant(right))
                return [equal] if isinstance(operator, ast.Eq) else [equal, opcode(Op.NOT)]
            case ast.Compare(left, [ast.In()], [ast.Tuple(items)]):
                values = [constant(item) for item in items]
                return [opcode(Op.EQ_ID_VAL_LIST, f"HH{len(values)}H", question_id(ast.unparse(left)), len(values), *values)]
        raise line.mistake(f"a condition cannot hold {ast.unparse(node)}")

    try:
        return b"".join(postfix(ast.parse(source, mode="eval").body))
    except SyntaxError:
        raise line.mistake(f"{source} is not a condition") from None
