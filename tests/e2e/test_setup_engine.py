"""The setup engine on OVMF: it takes the stock form browser's place, merges the board's and OVMF's form sets, and
loads their values without changing any setting."""

import re

# OVMF counts its boots in this variable.
CHANGES_ON_EVERY_BOOT = {"MTC"}


def loaded_counts(log):
    return [(int(loaded), int(total)) for loaded, total in re.findall(r"setup: values of (\d+) of (\d+) variables", log)]


def test_setup_replaces_the_form_browser_and_merges_every_form_set(state, power_on):
    machine = power_on()
    machine.wait_for_log("boot manager: devices connected")
    machine.power_off()
    before = state.variables.all()

    machine = power_on()
    entered = re.compile(r"setup: merged (\d+) form sets of the board and (\d+) of other.*\n(.|\n)*setup: values of")
    machine.press_at_prompt("f2")
    machine.wait_until(lambda: entered.search(machine.log), "setup to load the forms and their values")
    assert "setup: the form browser, in place of 1\n" in machine.log
    board, others = map(int, entered.search(machine.log).group(1, 2))
    assert board == 1 and others > 0
    # Other drivers' variables are read once their forms are known.
    (built_in_loaded, built_in), *_, (merged_loaded, merged) = loaded_counts(machine.log)
    assert merged > built_in and merged_loaded > built_in_loaded
    machine.power_off()

    after = state.variables.all()
    changed = {name for name, _ in before.keys() | after.keys() if before.get((name, _)) != after.get((name, _))}
    assert changed <= CHANGES_ON_EVERY_BOOT
