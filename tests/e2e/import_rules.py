#!/usr/bin/python3
"""Holds the end-to-end package (raziz_e2e) to how it imports: every import at the top of its module, before
anything the module defines; none inside a function or class; no module found by name at run time; and no
cycle among the package's modules. Such an import hides what a module depends on, and a cycle works only
by the order in which the modules happen to load. A check module (one that takes the `check` decorator)
imports no other check module and nothing that runs checks (plan, runner, __main__): what checks share is
in steps. And plan imports every check module, so that a check it does not list is found (plan.unlisted).

  tests/e2e/import_rules.py [PACKAGE_DIR]    (default: tests/e2e/raziz_e2e beside this file)
  tests/e2e/import_rules.py --self-test      (the rules against small packages that break each of them)

Prints each breach with its file and line, then "1 passed, 0 failed" or "0 passed, 1 failed"."""
import ast
import sys
import tempfile
from pathlib import Path

# The modules that run checks, by their name in the package: a check module imports none of them.
ABOVE_CHECKS = ("plan", "runner", "__main__")
# Libraries that must load late, with the reason; any other import inside a function is a breach.
LATE = {
    "pyatspi": "connects on import to the accessibility bus the environment names, which the run sets first",
    "gi.repository": "loaded with pyatspi, on the same bus",
}


def modules(package):
    """{dotted name: (path, tree)} of every module of the package directory."""
    found = {}
    for path in sorted(package.rglob("*.py")):
        parts = list(path.relative_to(package.parent).with_suffix("").parts)
        if parts[-1] == "__init__":
            parts.pop()
        found[".".join(parts)] = (path, ast.parse(path.read_text(), str(path)))
    return found


def targets(name, is_package, node, known):
    """The package's own modules an import statement loads (none for a library)."""
    if isinstance(node, ast.Import):
        return [alias.name for alias in node.names if alias.name in known]
    if node.level:
        base = name.split(".")
        if not is_package:
            base.pop()
        base = base[:len(base) - (node.level - 1)]
        origin = ".".join(base + ([node.module] if node.module else []))
    else:
        origin = node.module
    if origin not in known:
        return []
    # `from .x import y` loads x, and x.y too when y is a module of its own.
    return [origin] + [origin + "." + alias.name for alias in node.names if origin + "." + alias.name in known]


def imported_names(node):
    if isinstance(node, ast.Import):
        return [alias.name for alias in node.names]
    return [node.module or ""]


def leading_imports(tree):
    """The import statements the module opens with (after its docstring)."""
    body = tree.body
    if body and isinstance(body[0], ast.Expr) and isinstance(body[0].value, ast.Constant) \
            and isinstance(body[0].value.value, str):
        body = body[1:]
    leading = set()
    for statement in body:
        if not isinstance(statement, (ast.Import, ast.ImportFrom)):
            break
        leading.add(id(statement))
    return leading


def enclosing_function(tree):
    """The ids of every node inside a function, lambda or class body."""
    inside = set()
    for node in ast.walk(tree):
        if isinstance(node, (ast.FunctionDef, ast.AsyncFunctionDef, ast.Lambda, ast.ClassDef)):
            for child in ast.walk(node):
                if child is not node:
                    inside.add(id(child))
    return inside


def cycles(edges):
    """The strongly connected sets of more than one module (or a module importing itself), sorted."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1 or v in edges.get(v, ()):
                found.append(sorted(group))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(found)


def breaches(package):
    """Every breach of the rules in the package directory, as "file:line: what"; and the module count and the
    number of imports between the package's modules."""
    found = modules(package)
    known = set(found)
    edges = {name: set() for name in found}
    problems = []
    for name, (path, tree) in found.items():
        where = path.relative_to(package.parent)
        leading, inside = leading_imports(tree), enclosing_function(tree)
        for node in ast.walk(tree):
            if isinstance(node, ast.Call):
                callee = node.func
                called = callee.attr if isinstance(callee, ast.Attribute) else getattr(callee, "id", None)
                if called in ("import_module", "__import__"):
                    problems.append("%s:%d: a module found by name at run time" % (where, node.lineno))
                continue
            if not isinstance(node, (ast.Import, ast.ImportFrom)):
                continue
            own = targets(name, path.name == "__init__.py", node, known)
            edges[name].update(own)
            # Named by what it loads: `from . import b` by b, not by the package it comes through.
            what = ", ".join(own[1:] if len(own) > 1 and isinstance(node, ast.ImportFrom) else own) \
                or ", ".join(imported_names(node))
            if id(node) in inside:
                late = [n for n in imported_names(node) if n in LATE]
                if own or not late:
                    problems.append("%s:%d: %s imported inside a function or class" % (where, node.lineno, what))
            elif id(node) not in leading:
                problems.append("%s:%d: %s imported after the module's definitions" % (where, node.lineno, what))
    # Check modules: those that take the check decorator from the package's check module.
    describing = {name for name, (_, tree) in found.items() for node in ast.walk(tree)
                  if isinstance(node, ast.ImportFrom) and any(alias.name == "check" for alias in node.names)
                  and targets(name, found[name][0].name == "__init__.py", node, known)[:1] == [package.name + ".check"]}
    above = {package.name + "." + name for name in ABOVE_CHECKS}
    for name in sorted(describing):
        for other in sorted(edges[name] & ((describing - {name}) | above)):
            problems.append("%s: a check module imports %s" % (found[name][0].relative_to(package.parent), other))
    plan = package.name + ".plan"
    for name in sorted(describing - edges.get(plan, set()) if plan in found else ()):
        problems.append("%s: a check module plan.py does not import" % found[name][0].relative_to(package.parent))
    for group in cycles(edges):
        problems.append("%s: an import cycle among %s" % (package.name, ", ".join(group)))
    return problems, len(found), sum(len(e) for e in edges.values())


# Small packages, each breaking one rule (or none), and the breaches the rules must find in them.
CASES = [
    ("clean", {"__init__.py": "", "a.py": '"""doc"""\nimport os\n\nfrom . import b\nX = 1\n',
               "b.py": "def f():\n    import pyatspi\n    return pyatspi\n"}, []),
    ("inside a function", {"__init__.py": "", "a.py": "def f():\n    from . import b\n", "b.py": ""},
     ["a.py:2: pkg.b imported inside a function or class"]),
    ("a library inside a function", {"__init__.py": "", "a.py": "class C:\n    import json\n"},
     ["a.py:2: json imported inside a function or class"]),
    ("after definitions", {"__init__.py": "", "a.py": "def f():\n    pass\n\nfrom . import b  # noqa\n",
                           "b.py": ""}, ["a.py:4: pkg.b imported after the module's definitions"]),
    ("by name", {"__init__.py": "", "a.py": "import importlib\n\nM = importlib.import_module('.b', 'pkg')\n",
                 "b.py": ""}, ["a.py:3: a module found by name at run time"]),
    ("a check module importing another", {"__init__.py": "", "check.py": "def check(name):\n    pass\n",
                                          "a.py": "from .check import check\n", "b.py": "from . import a, check\n",
                                          "c.py": "from .check import check\nfrom . import a, plan\n",
                                          "d.py": "from .check import check\n", "plan.py": "from . import a, c\n"},
     ["c.py: a check module imports pkg.a", "c.py: a check module imports pkg.plan",
      "d.py: a check module plan.py does not import", "pkg: an import cycle among pkg.c, pkg.plan"]),
    ("a cycle through a subpackage", {"__init__.py": "", "a.py": "from .sub import c\n", "sub/__init__.py": "",
                                      "sub/c.py": "from ..a import X\n"}, ["pkg: an import cycle among pkg.a, pkg.sub.c"]),
]


def self_test():
    wrong = []
    for what, files, wanted in CASES:
        with tempfile.TemporaryDirectory() as folder:
            package = Path(folder) / "pkg"
            for relative, text in files.items():
                (package / relative).parent.mkdir(parents=True, exist_ok=True)
                (package / relative).write_text(text)
            problems = [p.replace("pkg/", "", 1) for p in breaches(package)[0]]
        if problems != wanted:
            wrong.append("%s: found %s, wanted %s" % (what, problems, wanted))
    return wrong


def main(argv):
    if argv[1:] == ["--self-test"]:
        wrong = self_test()
        for line in wrong:
            print(line)
        print("import rules: %d of %d small packages judged as they should be" % (len(CASES) - len(wrong), len(CASES)))
    else:
        package = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent / "raziz_e2e"
        wrong, count, imports = breaches(package)
        for line in wrong:
            print(line)
        print("import rules: %d modules of %s, %d imports between them; %d breaches" % (count, package.name, imports,
                                                                                         len(wrong)))
    print("0 passed, 1 failed" if wrong else "1 passed, 0 failed")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
