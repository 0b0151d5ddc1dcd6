#!/usr/bin/env bash
# The real tavrel2 under Xvfb as a screen reader reads it through AT-SPI:
# every field and drop-down list of the main window by its label and its
# value, as it starts and once the worked example is typed.
# Usage: e2e_screen_reader.sh path/to/tavrel2
set -euo pipefail
support=$(dirname "$0")/../support
source "$support/screen_reader.sh"
# On an X server of its own, in a fresh working folder, with the buses of a
# screen reader's session.
in_reader_session "$0" "$@"
program=$1
# Fractions are typed with the locale's decimal separator.
point=$(locale decimal_point)

start_program "$program"
source "$(dirname "$0")/e2e_keys.sh"
title='Расчёт величины врезания'
window=$(wait_window "$title")

# A spur wheel at first: the spur variants' list is the one shown.
reads_as "$title" <<'READ'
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

# A helical wheel: the label names the helical variants' list now shown.
xdotool windowfocus --sync "$window"
type_worked_example
reads_as "$title" <<READ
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
echo "PASS: every field and list reads its label and its value"
