# The worked example as a user types it into the plunge calculator's form,
# for every end-to-end test that calculates. Needs press(), write() and point
# (the locale's decimal separator) from the script that sources it.

# The worked example typed in the form's tab order, from the wheel type list
# (where the focus starts) to ca1, where the focus stays.
type_worked_example() {
  press Down                         # Косозубое колесо
  press Tab; write 40                # Z
  press Tab; write 20                # B, the "0" is selected on entry
  press Tab; write 4                 # m
  press Tab; write 2                 # S
  press Tab Tab Tab Down             # past the two picture buttons to the helical variants: 2
  press Tab; write 100               # da0
  press Tab; write 12                # z0
  press Tab; write 10                # a0
  press Tab; write 1                 # i
  press Tab; write "0${point}2"      # tau
  press Tab; write 1                 # ha1
  press Tab; write "0${point}25"     # ca1
}
