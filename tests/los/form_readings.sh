# The Los calculator's form as a screen reader reads it (screen_reader.py's
# lines) and a helical wheel's data typed into it with keys, for the
# end-to-end tests that read the form. Needs press() and write() from the
# script that sources it.

# As the program starts: a spur wheel, the spur variants' list shown.
designed_reading() {
  cat <<'READ'
Выберите тип обрабатываемого колеса: Прямозубое колесо
Число зубьев колеса:
Угол наклона зубьев В1:
Модуль:
Величина подачи (встречное: -S, попутное: +S):
Номер варианта обработки: 1
READ
}

# The data typed in: a helical wheel, the helical variants' list shown.
example_reading() {
  cat <<'READ'
Выберите тип обрабатываемого колеса: Косозубое колесо
Число зубьев колеса: 40
Угол наклона зубьев В1: 20
Модуль: 4
Величина подачи (встречное: -S, попутное: +S): 2
Номер варианта обработки: 2
READ
}

# The focus starts at the number of teeth; Tab walks Z, B, m, S, past the two
# buttons to the wheel type and on to the variants of the kind shown.
type_example() {
  write 40; press Tab
  write 20; press Tab
  write 4; press Tab
  write 2
  press Tab Tab Tab Down            # Косозубое колесо
  press Tab Down                    # the helical variants: 2
}

# From the variants' list, where the typing leaves the focus, on round to the
# feed and Enter there.
run_example() { press Tab Tab Tab Tab Tab Return; }

# From where the focus starts to a list of the form, the wheel type.
to_a_list() { press Tab Tab Tab Tab Tab Tab; }
