"""The trees and timings of bench/compare --ignore: what a search leaves out.

A temporary copy of the kernel tree (hard links) made a Git work tree with
`git init`, its top .gitignore without Debian's closing "/*" and
"!/debian/" (the kernel's own rules), and a build's worth of generated files
beside the sources (an
object and a .cmd file for each .c file, vmlinux, System.map, modules.order,
include/generated/), none committed; its own HOME, XDG_CONFIG_HOME and
GIT_CONFIG_NOSYSTEM, so the machine's git configuration stays out. On it:

  - the rows of gleaner-bench --git-ignore against the files of
    `git ls-files -co --exclude-standard` that hold the text (grep -l);
  - the time of gleaner-bench --git-ignore --dot-ignore --no-hidden (what
    rg's default leaves out) against rg, and against gleaner-bench without
    the options, on every core and under taskset -c 0,1, with the files each
    found compared.

And on the Debian tree as unpacked (no .git, 306 .gitignore files): the files
searched with no option, with --git-ignore --dot-ignore (the same, since
there is no work tree and no .ignore file) and with --no-hidden besides.
"""
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

TEXT = "PM_RESUME"


def git_environment(home):
    os.makedirs(os.path.join(home, ".config"), exist_ok=True)
    return dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), GIT_CONFIG_NOSYSTEM="1")


def built_work_tree(kernel, folder):
    """The kernel tree's copy at FOLDER made a work tree with a build's worth of output."""
    tree = os.path.join(folder, "linux")
    subprocess.check_call(["cp", "-al", kernel, tree])
    env = git_environment(os.path.join(folder, "home"))
    subprocess.check_call(["git", "init", "-q", tree], env=env)
    # Debian ends the top .gitignore with "/*" and "!/debian/" (its packaging
    # repository holds nothing else); the copy gets the kernel's own rules
    # back. Unlinked first: the copy's files are the tree's, hard linked.
    top = os.path.join(tree, ".gitignore")
    with open(top) as rules:
        text = rules.read()
    cut = text.find("# Debian packaging")
    if cut >= 0:
        text = text[:text.rfind("#", 0, cut)]
    os.unlink(top)
    with open(top, "w") as rules:
        rules.write(text)
    rng = random.Random(6)
    made = 0
    for root, dirs, files in os.walk(tree):
        if ".git" in dirs:
            dirs.remove(".git")
        for name in files:
            if not name.endswith(".c"):
                continue
            stem = name[:-2]
            # An object: ELF bytes with the symbols' names in them, as a build leaves.
            with open(os.path.join(root, stem + ".o"), "wb") as out:
                out.write(b"\x7fELF" + rng.randbytes(2048) + b"\0" + TEXT.encode() + b"\0" + rng.randbytes(1024))
            with open(os.path.join(root, "." + stem + ".o.cmd"), "w") as out:
                out.write("cmd_%s.o := gcc -Wp,-MMD -c -o %s.o %s\n" % (stem, stem, name))
                out.write("deps_%s.o := include/linux/pm.h include/linux/suspend.h\n" % stem)
                out.write("# %s seen in include/linux/pm.h\n" % TEXT)
            made += 2
    with open(os.path.join(tree, "vmlinux"), "wb") as out:
        for _ in range(64):
            out.write(rng.randbytes(1 << 20))
            out.write(TEXT.encode())
    with open(os.path.join(tree, "System.map"), "w") as out:
        out.writelines("ffffffff8100%04x T pm_resume_%d\n" % (k, k) for k in range(50000))
    with open(os.path.join(tree, "modules.order"), "w") as out:
        out.write("kernel/power/pm_resume.ko\n")
    generated = os.path.join(tree, "include", "generated")
    os.makedirs(generated, exist_ok=True)
    with open(os.path.join(generated, "autoconf.h"), "w") as out:
        out.write("#define CONFIG_%s 1\n" % TEXT)
    return tree, env, made + 4


def listed_files(tree, env):
    out = subprocess.run(["git", "-C", tree, "-c", "core.quotePath=false", "ls-files", "-z", "-co",
                          "--exclude-standard"], env=env, check=True, capture_output=True).stdout
    return [name for name in out.decode("utf-8", "surrogateescape").split("\0") if name]


def grep_matching(tree, names, env):
    found = set()
    for start in range(0, len(names), 2000):
        chunk = names[start:start + 2000]
        result = subprocess.run(["grep", "-l", "-F", "-a", "--", TEXT] + chunk, cwd=tree, env=env,
                                capture_output=True)
        found.update(line for line in result.stdout.decode("utf-8", "surrogateescape").splitlines() if line)
    return found


def gleaner_rows(bench, tree, flags, env):
    out = subprocess.run([bench, "--rows", "--case", "--literal"] + flags + [tree, "*.*", TEXT], env=env,
                         check=True, capture_output=True).stdout.decode("utf-8", "surrogateescape")
    rows = set()
    summary = ""
    for line in out.splitlines():
        cells = line.split("\t")
        if len(cells) == 5:
            rows.add(os.path.relpath(os.path.join(cells[1], cells[0]), tree))
        elif line.startswith(" Found"):
            summary = line
    return rows, summary


def rg_matching(tree, env):
    out = subprocess.run(["rg", "-l", "-F", TEXT, tree], env=env, capture_output=True).stdout
    return {os.path.relpath(line, tree) for line in out.decode("utf-8", "surrogateescape").splitlines() if line}


def median_seconds(command, runs, env, work):
    out = os.path.join(work, "out")
    times = []
    for run in range(runs + 1):  # the first warms the cache
        start = time.monotonic()
        with open(out, "wb") as sink:
            status = subprocess.run(command, stdout=sink, stderr=subprocess.DEVNULL, env=env).returncode
        if status > 1:
            raise RuntimeError("%s ended with %d" % (" ".join(command), status))
        if run > 0:
            times.append(time.monotonic() - start)
    return statistics.median(times)


def measure_ignore(bench, kernel, runs, env):
    work = tempfile.mkdtemp(prefix="gleaner-ignore-")
    try:
        tree, git_env, made = built_work_tree(kernel, work)
        run_env = dict(env, HOME=git_env["HOME"], XDG_CONFIG_HOME=git_env["XDG_CONFIG_HOME"],
                       GIT_CONFIG_NOSYSTEM="1")
        print("\nkernel tree made a Git work tree: %d generated files beside the sources, none committed" % made)
        listed = listed_files(tree, git_env)
        wanted = grep_matching(tree, listed, run_env)
        rows, summary = gleaner_rows(bench, tree, ["--git-ignore"], run_env)
        print("git ls-files -co --exclude-standard: %d files, %d holding %s" % (len(listed), len(wanted), TEXT))
        print("gleaner --git-ignore: %d rows; %s" % (len(rows), "the same files" if rows == wanted else
              "DIFFERENT: %d only gleaner's, %d only git's" % (len(rows - wanted), len(wanted - rows))))
        print("  " + summary.strip())
        like_rg = ["--git-ignore", "--dot-ignore", "--no-hidden"]
        ours, _ = gleaner_rows(bench, tree, like_rg, run_env)
        theirs = rg_matching(tree, run_env)
        print("gleaner %s against rg's default: %s" % (" ".join(like_rg), "the same files" if ours == theirs else
              "DIFFERENT: %d only gleaner's, %d only rg's" % (len(ours - theirs), len(theirs - ours))))
        commands = {
            "gleaner, the options": [bench, "--case", "--literal"] + like_rg + [tree, "*.*", TEXT],
            "gleaner, none": [bench, "--case", "--literal", tree, "*.*", TEXT],
            "rg": ["rg", "-c", "-F", TEXT, tree],
        }
        print("\n%-24s %10s %10s" % ("median of %d" % runs, "every core", "taskset 0,1"))
        seconds = {}
        for name, command in commands.items():
            seconds[name] = (median_seconds(command, runs, run_env, work),
                             median_seconds(["taskset", "-c", "0,1"] + command, runs, run_env, work))
            print("%-24s %9.3fs %9.3fs" % (name, seconds[name][0], seconds[name][1]))
        for peer in ("rg", "gleaner, none"):
            print("%-24s %9.2fx %9.2fx" % ("options / " + peer,
                                           seconds["gleaner, the options"][0] / seconds[peer][0],
                                           seconds["gleaner, the options"][1] / seconds[peer][1]))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def measure_debian_tree(bench, kernel, env):
    print("\nDebian kernel tree as unpacked (no .git): files searched")
    for flags in ([], ["--git-ignore", "--dot-ignore"], ["--git-ignore", "--dot-ignore", "--no-hidden"],
                  ["--git-ignore", "--dot-ignore", "--exclude-folders=no-such-folder/"]):
        _, summary = gleaner_rows(bench, kernel, flags, env)
        print("  %-60s %s" % (" ".join(flags) or "no option", summary.strip()))
