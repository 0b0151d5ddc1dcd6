# The plunge calculator's form as a screen reader reads it (screen_reader.py's
# lines) and the worked example typed into it with keys, for the end-to-end
# tests that read the form. Needs press(), write() and point (the locale's
# decimal separator) from the script that sources it.
source "$(dirname "${BASH_SOURCE[0]}")/worked_example_keys.sh"

# As the program starts: a spur wheel, the spur variants' list shown.
designed_reading() {
  cat <<'READ'
Вид обрабатываемого колеса: Прямозубое колесо
Число зубьев колеса:
Угол наклона винтовой линии зубьев колеса на делительном цилиндре: 0
Модуль:
Величина подачи:
Номер варианта зубофрезерования колеса червячно-модульной фрезой: 1
Наружный диаметр новой червячно-модульной фрезы:
Число стружечных канавок червячно-модульной фрезы:
Задний угол зубъев червячно-модульной фрезы:
Число заходов винтовой зубъев червячно-модульной фрезы:
Отношение шагового угла положения расчётного сечения и искомого угла зубъев червячно-модульной фрезы:
Коэффициент высоты головки зуба колеса:
Коэффициент радиального зазора:
READ
}

# The worked example typed in: a helical wheel, the helical variants' list shown.
example_reading() {
  cat <<READ
Вид обрабатываемого колеса: Косозубое колесо
Число зубьев колеса: 40
Угол наклона винтовой линии зубьев колеса на делительном цилиндре: 20
Модуль: 4
Величина подачи: 2
Номер варианта зубофрезерования колеса червячно-модульной фрезой: 2
Наружный диаметр новой червячно-модульной фрезы: 100
Число стружечных канавок червячно-модульной фрезы: 12
Задний угол зубъев червячно-модульной фрезы: 10
Число заходов винтовой зубъев червячно-модульной фрезы: 1
Отношение шагового угла положения расчётного сечения и искомого угла зубъев червячно-модульной фрезы: 0${point}2
Коэффициент высоты головки зуба колеса: 1
Коэффициент радиального зазора: 0${point}25
READ
}

# From where the focus starts to the last field, where it stays.
type_example() { type_worked_example; }

# Enter in the last field, where the typing leaves the focus.
run_example() { press Return; }

# From where the focus starts to a list of the form: there already.
to_a_list() { :; }
