"""A small model of an xterm screen: enough of ECMA-48 to follow what
curses writes for TERM=xterm, so tests can read text and colours back."""


import codecs


class Cell:
    __slots__ = ("ch", "fg", "bg", "rev")

    def __init__(self, ch=" ", fg=None, bg=None, rev=False):
        self.ch, self.fg, self.bg, self.rev = ch, fg, bg, rev


class Screen:
    def __init__(self, rows=25, cols=80, utf8=False):
        self.rows, self.cols = rows, cols
        # Bytes are characters of their own, or UTF-8 as a terminal set to it.
        self.decode = (codecs.getincrementaldecoder("utf-8")(errors="replace").decode
                       if utf8 else (lambda data: data.decode("latin-1")))
        self.main = self._blank_grid()
        self.alt = self._blank_grid()
        self.grid = self.main
        self.in_alt = False
        self.cursor_visible = True
        self.y = self.x = 0
        self.saved = (0, 0)
        self.top, self.bottom = 0, rows - 1
        self.fg = self.bg = None
        self.rev = False
        self.wrap_pending = False
        self.last_char = " "
        self._state = "text"
        self._seq = ""

    def _blank_grid(self):
        return [[Cell() for _ in range(self.cols)] for _ in range(self.rows)]

    def _blank(self):
        return Cell(" ", None, self.bg, False)

    # --- reading back -------------------------------------------------
    def row(self, y):
        return "".join(c.ch for c in self.grid[y])

    def text(self):
        return "\n".join(self.row(y).rstrip() for y in range(self.rows))

    def find(self, needle):
        for y in range(self.rows):
            x = self.row(y).find(needle)
            if x >= 0:
                return y, x
        return None

    def cell(self, y, x):
        return self.grid[y][x]

    # --- writing --------------------------------------------------------
    def feed(self, data: bytes):
        for ch in self.decode(data):
            self._feed_char(ch)

    def _feed_char(self, ch):
        st = self._state
        if st == "text":
            if ch == "\x1b":
                self._state, self._seq = "esc", ""
            else:
                self._control_or_print(ch)
        elif st == "esc":
            if ch == "[":
                self._state, self._seq = "csi", ""
            elif ch == "]":
                self._state = "osc"
            elif ch in "()*+":
                self._state = "charset"
            else:
                self._state = "text"
                self._escape(ch)
        elif st == "charset":
            self._state = "text"
        elif st == "osc":
            if ch == "\x07":
                self._state = "text"
            elif ch == "\x1b":
                self._state = "osc_esc"
        elif st == "osc_esc":
            self._state = "text"
        elif st == "csi":
            if "\x40" <= ch <= "\x7e":
                self._state = "text"
                self._csi(self._seq, ch)
            else:
                self._seq += ch

    def _control_or_print(self, ch):
        if ch == "\r":
            self.x, self.wrap_pending = 0, False
        elif ch == "\n" or ch == "\x0b" or ch == "\x0c":
            self._linefeed()
        elif ch == "\b":
            if self.x > 0:
                self.x -= 1
            self.wrap_pending = False
        elif ch == "\t":
            self.x = min(self.cols - 1, (self.x // 8 + 1) * 8)
        elif ch in "\x07\x0e\x0f\x00":
            pass
        elif ch >= " ":
            self._put(ch)

    def _put(self, ch):
        if self.wrap_pending:
            self.x = 0
            self._linefeed()
            self.wrap_pending = False
        self.grid[self.y][self.x] = Cell(ch, self.fg, self.bg, self.rev)
        self.last_char = ch
        if self.x == self.cols - 1:
            self.wrap_pending = True
        else:
            self.x += 1

    def _linefeed(self):
        self.wrap_pending = False
        if self.y == self.bottom:
            self._scroll_up(1)
        elif self.y < self.rows - 1:
            self.y += 1

    def _scroll_up(self, n):
        for _ in range(n):
            del self.grid[self.top]
            self.grid.insert(self.bottom, [self._blank() for _ in range(self.cols)])

    def _scroll_down(self, n):
        for _ in range(n):
            del self.grid[self.bottom]
            self.grid.insert(self.top, [self._blank() for _ in range(self.cols)])

    def _escape(self, ch):
        if ch == "7":
            self.saved = (self.y, self.x)
        elif ch == "8":
            self.y, self.x = self.saved
        elif ch == "D":
            self._linefeed()
        elif ch == "E":
            self.x = 0
            self._linefeed()
        elif ch == "M":
            if self.y == self.top:
                self._scroll_down(1)
            elif self.y > 0:
                self.y -= 1
        elif ch == "c":
            self.__init__(self.rows, self.cols)

    def _csi(self, seq, final):
        private = seq.startswith("?") or seq.startswith(">")
        body = seq.lstrip("?>=")
        params = [int(p) if p.isdigit() else None for p in body.split(";")] if body else []

        def p(i, default=1):
            v = params[i] if i < len(params) else None
            return default if v is None or (v == 0 and default == 1) else v

        self.wrap_pending = False if final not in "m" else self.wrap_pending
        if private:
            if final in "hl":
                on = final == "h"
                for v in params:
                    if v == 1049:
                        self._switch_alt(on)
                    elif v == 25:
                        self.cursor_visible = on
            return
        if final == "A":
            self.y = max(0, self.y - p(0))
        elif final == "B":
            self.y = min(self.rows - 1, self.y + p(0))
        elif final == "C":
            self.x = min(self.cols - 1, self.x + p(0))
        elif final == "D":
            self.x = max(0, self.x - p(0))
        elif final == "E":
            self.y, self.x = min(self.rows - 1, self.y + p(0)), 0
        elif final == "F":
            self.y, self.x = max(0, self.y - p(0)), 0
        elif final == "G" or final == "`":
            self.x = min(self.cols - 1, p(0) - 1)
        elif final == "d":
            self.y = min(self.rows - 1, p(0) - 1)
        elif final in "Hf":
            self.y = min(self.rows - 1, p(0) - 1)
            self.x = min(self.cols - 1, p(1) - 1)
        elif final == "J":
            mode = p(0, 0)
            rows = range(self.rows)
            if mode == 0:
                self._erase_line(self.y, self.x, self.cols)
                rows = range(self.y + 1, self.rows)
            elif mode == 1:
                self._erase_line(self.y, 0, self.x + 1)
                rows = range(0, self.y)
            for y in rows:
                self._erase_line(y, 0, self.cols)
        elif final == "K":
            mode = p(0, 0)
            if mode == 0:
                self._erase_line(self.y, self.x, self.cols)
            elif mode == 1:
                self._erase_line(self.y, 0, self.x + 1)
            else:
                self._erase_line(self.y, 0, self.cols)
        elif final == "X":
            self._erase_line(self.y, self.x, min(self.cols, self.x + p(0)))
        elif final == "P":
            line = self.grid[self.y]
            n = min(p(0), self.cols - self.x)
            del line[self.x:self.x + n]
            line.extend(self._blank() for _ in range(n))
        elif final == "@":
            line = self.grid[self.y]
            n = min(p(0), self.cols - self.x)
            for _ in range(n):
                line.insert(self.x, self._blank())
            del line[self.cols:]
        elif final == "L" or final == "M":
            if self.top <= self.y <= self.bottom:
                saved_top, self.top = self.top, self.y
                (self._scroll_down if final == "L" else self._scroll_up)(p(0))
                self.top = saved_top
        elif final == "S":
            self._scroll_up(p(0))
        elif final == "T":
            self._scroll_down(p(0))
        elif final == "r":
            self.top = p(0) - 1
            self.bottom = (params[1] if len(params) > 1 and params[1] else self.rows) - 1
            self.y = self.x = 0
        elif final == "b":
            for _ in range(p(0)):
                self._put(self.last_char)
        elif final == "m":
            self._sgr(params or [0])

    def _erase_line(self, y, x0, x1):
        for x in range(max(0, x0), min(self.cols, x1)):
            self.grid[y][x] = self._blank()

    def _switch_alt(self, on):
        if on and not self.in_alt:
            self.saved_main_cursor = (self.y, self.x)
            self.alt = self._blank_grid()
            self.grid, self.in_alt = self.alt, True
        elif not on and self.in_alt:
            self.grid, self.in_alt = self.main, False
            self.y, self.x = self.saved_main_cursor

    def _sgr(self, params):
        i = 0
        while i < len(params):
            v = params[i] or 0
            if v == 0:
                self.fg = self.bg = None
                self.rev = False
            elif v == 7:
                self.rev = True
            elif v == 27:
                self.rev = False
            elif 30 <= v <= 37:
                self.fg = v - 30
            elif v == 39:
                self.fg = None
            elif 40 <= v <= 47:
                self.bg = v - 40
            elif v == 49:
                self.bg = None
            elif v in (38, 48):
                i += 2 if i + 1 < len(params) and params[i + 1] == 5 else 4
            i += 1
