"""A small 6502 for check.py: enough of the instruction set to run the
test packers' loaders and unpackers on a flat 64 KiB RAM (what they see
with $01 = $34), so the 6502 code itself is checked, not only the model of
it in packers.py.  An instruction outside the table stops the run.

It also notes the written regions that execution enters, as MORVA is to
recognise an unpacked program: an unbroken run of addresses written since
execution last entered such a region (or since the start), entered from
outside it.
"""

IMPLIED, IMMEDIATE, ZERO, ABSOLUTE, ABSOLUTE_X, INDIRECT_Y, RELATIVE = range(7)
LENGTHS = {IMPLIED: 1, IMMEDIATE: 2, ZERO: 2, ABSOLUTE: 3, ABSOLUTE_X: 3,
           INDIRECT_Y: 2, RELATIVE: 2}

# opcode: (mnemonic, addressing mode); the instructions the unpackers use,
# and the loads, stores and flag changes around them.
OPCODES = {
    0xA9: ("lda", IMMEDIATE), 0xA5: ("lda", ZERO), 0xAD: ("lda", ABSOLUTE),
    0xBD: ("lda", ABSOLUTE_X), 0xB1: ("lda", INDIRECT_Y),
    0xA2: ("ldx", IMMEDIATE), 0xA0: ("ldy", IMMEDIATE),
    0x85: ("sta", ZERO), 0x8D: ("sta", ABSOLUTE), 0x9D: ("sta", ABSOLUTE_X),
    0x91: ("sta", INDIRECT_Y),
    0xE6: ("inc", ZERO), 0xC6: ("dec", ZERO),
    0xAA: ("tax", IMPLIED), 0xA8: ("tay", IMPLIED), 0x98: ("tya", IMPLIED),
    0x8A: ("txa", IMPLIED), 0xE8: ("inx", IMPLIED), 0xC8: ("iny", IMPLIED),
    0xCA: ("dex", IMPLIED), 0x88: ("dey", IMPLIED),
    0x18: ("clc", IMPLIED), 0x38: ("sec", IMPLIED),
    0x78: ("sei", IMPLIED), 0x58: ("cli", IMPLIED),
    0x69: ("adc", IMMEDIATE), 0x65: ("adc", ZERO), 0x71: ("adc", INDIRECT_Y),
    0xE9: ("sbc", IMMEDIATE), 0xF1: ("sbc", INDIRECT_Y),
    0x29: ("and", IMMEDIATE), 0xC9: ("cmp", IMMEDIATE), 0xE0: ("cpx", IMMEDIATE),
    0xD0: ("bne", RELATIVE), 0xF0: ("beq", RELATIVE), 0x90: ("bcc", RELATIVE),
    0xB0: ("bcs", RELATIVE), 0x30: ("bmi", RELATIVE), 0x10: ("bpl", RELATIVE),
    0x4C: ("jmp", ABSOLUTE),
}
# branch: (flag, value it must have to branch)
BRANCHES = {"bne": ("z", False), "beq": ("z", True), "bcc": ("c", False),
            "bcs": ("c", True), "bmi": ("n", True), "bpl": ("n", False)}


class Stop(Exception):
    """The run met an instruction outside the table or ran too long."""


class Cpu:
    def __init__(self, memory, pc):
        self.mem = memory           # a bytearray of 65536
        self.pc = pc
        self.a = self.x = self.y = 0
        self.c = self.z = self.n = False
        self.i = False
        self.steps = 0
        self.written = bytearray(0x10000)   # 1: written since the last entry
        self.entered = []                   # (entry, first, last) of each entry

    def _write(self, address, value):
        self.mem[address] = value
        self.written[address] = 1

    def _note_entry(self, before):
        """After a step from before: if execution entered a written region
        from outside it, note the region and start counting writes anew."""
        pc = self.pc
        if not self.written[pc]:
            return
        first = last = pc
        while first > 0 and self.written[first - 1]:
            first -= 1
        while last < 0xFFFF and self.written[last + 1]:
            last += 1
        if first <= before <= last:
            return
        self.entered.append((pc, first, last))
        self.written = bytearray(0x10000)

    def _nz(self, value):
        self.z = value == 0
        self.n = value >= 0x80
        return value

    def _address(self, mode, pc):
        m = self.mem
        if mode == ZERO:
            return m[pc + 1]
        if mode == ABSOLUTE:
            return m[pc + 1] | m[pc + 2] << 8
        if mode == ABSOLUTE_X:
            return ((m[pc + 1] | m[pc + 2] << 8) + self.x) & 0xFFFF
        if mode == INDIRECT_Y:
            z = m[pc + 1]
            return ((m[z] | m[(z + 1) & 0xFF] << 8) + self.y) & 0xFFFF
        return None

    def step(self):
        """Runs one instruction; returns the address it started at."""
        pc = self.pc
        op = self.mem[pc]
        if op not in OPCODES:
            raise Stop("opcode $%02X at $%04X is not modelled" % (op, pc))
        name, mode = OPCODES[op]
        self.pc = (pc + LENGTHS[mode]) & 0xFFFF
        address = self._address(mode, pc)
        operand = self.mem[pc + 1] if mode == IMMEDIATE else (
            self.mem[address] if address is not None else None)
        if name in BRANCHES:
            flag, wanted = BRANCHES[name]
            if getattr(self, flag) == wanted:
                offset = self.mem[pc + 1]
                self.pc = (self.pc + offset - (0x100 if offset >= 0x80 else 0)) & 0xFFFF
        elif name == "jmp":
            self.pc = address
        elif name in ("lda", "ldx", "ldy"):
            setattr(self, name[2], self._nz(operand))
        elif name == "sta":
            self._write(address, self.a)
        elif name in ("inc", "dec"):
            self._write(address, self._nz((operand + (1 if name == "inc" else -1)) & 0xFF))
        elif name in ("tax", "tay", "tya", "txa"):
            setattr(self, name[2], self._nz(getattr(self, name[1])))
        elif name in ("inx", "iny", "dex", "dey"):
            reg = name[2]
            step = 1 if name[0] == "i" else -1
            setattr(self, reg, self._nz((getattr(self, reg) + step) & 0xFF))
        elif name in ("clc", "sec"):
            self.c = name == "sec"
        elif name in ("sei", "cli"):
            self.i = name == "sei"
        elif name in ("adc", "sbc"):
            value = operand if name == "adc" else operand ^ 0xFF
            total = self.a + value + (1 if self.c else 0)
            self.c = total > 0xFF
            self.a = self._nz(total & 0xFF)
        elif name == "and":
            self.a = self._nz(self.a & operand)
        elif name in ("cmp", "cpx"):
            reg = self.a if name == "cmp" else self.x
            self.c = reg >= operand
            self._nz((reg - operand) & 0xFF)
        self.steps += 1
        self._note_entry(pc)
        return pc


def run_until_jump(cpu, source, target, limit):
    """Runs until an instruction inside source = (first, end) hands over to
    target; returns the number of instructions run."""
    start = cpu.steps
    while cpu.steps - start < limit:
        pc = cpu.step()
        if source[0] <= pc < source[1] and cpu.pc == target:
            return cpu.steps - start
    raise Stop("no jump to $%04X within %d instructions" % (target, limit))
