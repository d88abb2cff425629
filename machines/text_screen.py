"""The colour text screen as B800h holds it: 2000 character/attribute pairs in CP437, read the
same way by the DOSBox and the FreeDOS tests."""


class TextScreen:
    CELLS_BYTES = 4000

    def __init__(self, data):
        assert len(data) >= self.CELLS_BYTES, "no screen saved"
        self.data = data

    def char(self, column, row):
        return self.data[((row - 1) * 80 + column - 1) * 2]

    def attr(self, column, row):
        return self.data[((row - 1) * 80 + column - 1) * 2 + 1]

    def text(self, row):
        return bytes(self.char(column, row) for column in range(1, 81)).decode("cp437")

    def all_text(self):
        return "\n".join(self.text(row) for row in range(1, 26))

    def shows(self, text):
        return any(text in self.text(row) for row in range(1, 26))

    def dump(self):
        return "\n".join("%2d|%s|" % (row, self.text(row)) for row in range(1, 26))
