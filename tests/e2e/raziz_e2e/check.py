"""What a check is: a function of the run, described by the decorator beside it (its name, what it needs of
the cell, its deadline, the cells that leave it out), and how it fails (CheckFailed, expect, heard). Where a
check runs, and after which, is plan.py's."""
from dataclasses import dataclass, field


class CheckFailed(Exception):
    """A check saw something other than what it wanted; the message says what it saw."""


def expect(condition, message):
    if not condition:
        raise CheckFailed(message)


def heard(problem, what):
    """Fails with what was heard when the ear found a problem (ear methods return None when all is well)."""
    if problem:
        raise CheckFailed("%s; heard: %s" % (what, problem))


@dataclass
class Check:
    name: str
    func: object
    needs: frozenset = field(default_factory=frozenset)
    deadline: float = 60
    # Cells (by desktop name) that leave this check out, with the reason.
    left_out: dict = field(default_factory=dict)

    @property
    def id(self):
        return self.func.__name__


def check(name, needs=(), deadline=60, left_out=None):
    """Describes a check; the function stays as it is, with its description as .check. needs: desktop
    capabilities (desktop.CAPABILITIES) the check cannot do without. left_out: {desktop name: reason} for a
    cell where the check does not apply."""
    def describe(func):
        func.check = Check(name, func, frozenset(needs), deadline, dict(left_out or {}))
        return func
    return describe
