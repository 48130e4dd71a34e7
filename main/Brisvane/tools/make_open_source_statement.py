#!/usr/bin/env python3
"""Writes the open-source statement the about page shows (OpenSourceStatement.html beside the
program): every library the delivered programs link, and the Qt plug-ins the client loads itself,
with the Debian package it comes from, that package's version, summary and home page, the licences
its copyright file names, the copyright file itself and, once at the end, the full text of every
common licence those files refer to.

The list is read from the built programs, not kept by hand: each program's and each of our own
libraries' direct needs (readelf), resolved as the loader resolves them (ldd); what lies outside
the build is looked up in the package database (dpkg-query). The operating system's libraries that
those libraries in turn load are not listed: their packages carry their own notices.

    make_open_source_statement.py --output FILE --own DIR... [--name NAME] BINARY...

Standard library only; needs readelf, ldd and dpkg-query (Debian).
"""
import argparse
import hashlib
import html
import os
import re
import subprocess
import sys

COMMON_LICENCES = "/usr/share/common-licenses"


def run(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def needed(binary):
    """The sonames the binary names itself (DT_NEEDED)."""
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", run(["readelf", "-d", "-W", binary]))


def resolved(binary):
    """soname -> path, as the loader finds them for this binary."""
    found = {}
    for line in run(["ldd", binary]).splitlines():
        match = re.match(r"\s*(\S+) => (/\S+)", line)
        if match:
            found[match.group(1)] = match.group(2)
    return found


def packages_of(paths):
    """path -> the Debian package that installed it (merged /usr or not), asked all at once."""
    candidates = {}
    for path in paths:
        other = path[len("/usr"):] if path.startswith("/usr/") else "/usr" + path
        candidates[path] = path
        candidates[other] = path
    result = subprocess.run(["dpkg-query", "-S"] + sorted(candidates), capture_output=True, text=True)
    found = {}
    for line in result.stdout.splitlines():
        package, _, installed = line.partition(": ")
        if installed in candidates:
            found[candidates[installed]] = package.split(":")[0].strip()
    missing = [path for path in paths if path not in found]
    if missing:
        sys.exit("no package installed " + ", ".join(missing))
    return found


def walk(binaries, own_dirs):
    """Package -> the sonames (or plug-in file names) of it the programs use."""
    own = [os.path.realpath(d) + os.sep for d in own_dirs]
    system = {}  # a library or plug-in of the system (real path) -> the names it is used by
    seen = set()
    queue = [os.path.realpath(b) for b in binaries]
    while queue:
        binary = queue.pop()
        if binary in seen:
            continue
        seen.add(binary)
        if not any(binary.startswith(d) for d in own):
            # A plug-in of the system: listed itself, and what it links.
            system.setdefault(binary, set()).add(os.path.basename(binary))
        paths = resolved(binary)
        for soname in needed(binary):
            if soname.startswith("ld-linux"):
                continue
            path = paths.get(soname)
            if path is None:
                sys.exit("%s needs %s, which the loader does not find" % (binary, soname))
            real = os.path.realpath(path)
            if any(real.startswith(d) for d in own):
                queue.append(real)
            else:
                system.setdefault(real, set()).add(soname)
    used = {}
    for path, package in packages_of(list(system)).items():
        used.setdefault(package, set()).update(system[path])
    return used


def describe(packages):
    fields = "${Package}\t${Version}\t${source:Package}\t${Homepage}\t${binary:Summary}\n"
    described = {}
    for line in run(["dpkg-query", "-W", "-f=" + fields] + sorted(packages)).splitlines():
        name, version, source, homepage, summary = (line.split("\t") + [""] * 5)[:5]
        described[name.split(":")[0]] = {"version": version, "source": source or name, "homepage": homepage,
                                         "summary": summary}
    return described


def licences_named(text):
    """The licences a machine-readable copyright file gives the software's files (those of the
    Debian packaging left out), in the order they first appear; empty when the notice says it in
    prose only."""
    names = []
    for paragraph in re.split(r"\n[ \t]*\n", text):
        files = re.search(r"^Files:[ \t]*(\S[^\n]*(?:\n[ \t]+\S[^\n]*)*)", paragraph, re.MULTILINE)
        licence = re.search(r"^License:[ \t]*(\S[^\n]*)", paragraph, re.MULTILINE)
        if not files or not licence:
            continue
        if all(pattern.startswith("debian/") for pattern in files.group(1).split()):
            continue
        name = licence.group(1).strip()
        if name not in names:
            names.append(name)
    return names


def common_licences_cited(text):
    cited = []
    for name in re.findall(re.escape(COMMON_LICENCES) + r"/([A-Za-z0-9.+_-]+[A-Za-z0-9+])", text):
        if os.path.isfile(os.path.join(COMMON_LICENCES, name)) and name not in cited:
            cited.append(name)
    return cited


def anchor(text):
    return re.sub(r"[^A-Za-z0-9]+", "-", text).strip("-").lower()


STYLE = """
body { font: 13px/1.45 "DejaVu Sans", sans-serif; color: #1f2933; margin: 16px 20px; background: #fff; }
h1 { font-size: 18px; margin: 0 0 6px; }
h2 { font-size: 15px; margin: 22px 0 4px; }
p.intro { color: #52606d; margin: 0 0 12px; }
table { border-collapse: collapse; width: 100%; margin: 6px 0 14px; }
th, td { text-align: left; vertical-align: top; padding: 3px 8px 3px 0; border-bottom: 1px solid #e4e7eb; }
th { font-weight: 600; color: #52606d; }
section.package { border-top: 1px solid #cbd2d9; padding-top: 6px; }
.facts { color: #52606d; }
summary { cursor: pointer; color: #006cff; margin: 4px 0; }
pre { white-space: pre-wrap; word-wrap: break-word; font: 11px/1.4 "DejaVu Sans Mono", monospace;
      background: #f5f7fa; padding: 8px; margin: 4px 0 8px; }
a { color: #006cff; }
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", required=True)
    parser.add_argument("--own", action="append", default=[], help="a folder of our own build")
    parser.add_argument("--name", default="Nimbrel")
    parser.add_argument("binaries", nargs="+")
    arguments = parser.parse_args()

    # A plug-in that is not installed is not loaded either (the alarm voice then has no engine).
    binaries = []
    for binary in arguments.binaries:
        if os.path.exists(binary):
            binaries.append(binary)
        else:
            print("make_open_source_statement.py: %s is not installed: not listed" % binary, file=sys.stderr)
    used = walk(binaries, arguments.own)
    facts = describe(used)

    # One entry per copyright file: the packages of one source (Qt's modules, FFmpeg's libraries)
    # share theirs.
    entries = {}
    for package in sorted(used):
        path = "/usr/share/doc/%s/copyright" % package
        with open(path, encoding="utf-8", errors="replace") as file:
            text = file.read()
        key = hashlib.sha256(text.encode()).hexdigest()
        entry = entries.setdefault(key, {"packages": [], "libraries": set(), "text": text,
                                         "source": facts[package]["source"]})
        entry["packages"].append(package)
        entry["libraries"] |= used[package]
    ordered = sorted(entries.values(), key=lambda e: e["source"].lower())

    cited = []
    for entry in ordered:
        for name in common_licences_cited(entry["text"]):
            if name not in cited:
                cited.append(name)

    out = []
    write = out.append
    write("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n")
    write("<title>Open source statement</title>\n<style>%s</style>\n</head>\n<body>\n" % STYLE)
    write("<h1>Open source statement</h1>\n")
    write("<p class=\"intro\">%s is built on the open-source software below, which it links or loads "
          "from the operating system's packages. Each entry names the package, its version, what it is "
          "and the licences its authors give it under, with the package's own copyright notice; the full "
          "texts of the common licences these notices refer to follow at the end. The libraries these in "
          "turn use are the operating system's, each with the notice of its package in "
          "/usr/share/doc.</p>\n" % html.escape(arguments.name))

    write("<table>\n<tr><th>Software</th><th>What it is</th><th>Version</th><th>Licences</th></tr>\n")
    for entry in ordered:
        first = entry["packages"][0]
        write("<tr><td><a href=\"#%s\">%s</a></td><td>%s</td><td>%s</td><td>%s</td></tr>\n" % (
            anchor(entry["source"]), html.escape(entry["source"]), html.escape(facts[first]["summary"]),
            html.escape(facts[first]["version"]),
            html.escape(", ".join(licences_named(entry["text"])) or "see its notice")))
    write("</table>\n")

    for entry in ordered:
        first = entry["packages"][0]
        licences = licences_named(entry["text"])
        write("<section class=\"package\" id=\"%s\" data-packages=\"%s\" data-libraries=\"%s\">\n" % (
            anchor(entry["source"]), html.escape(" ".join(entry["packages"])),
            html.escape(" ".join(sorted(entry["libraries"])))))
        write("<h2>%s</h2>\n" % html.escape(entry["source"]))
        write("<div class=\"facts\">%s<br>Packages: %s (version %s)<br>Used as: %s" % (
            html.escape(facts[first]["summary"]), html.escape(", ".join(entry["packages"])),
            html.escape(facts[first]["version"]), html.escape(", ".join(sorted(entry["libraries"])))))
        if facts[first]["homepage"]:
            write("<br>Home page: %s" % html.escape(facts[first]["homepage"]))
        write("<br>Licences: <span class=\"licences\">%s</span>" % html.escape(", ".join(licences)
                                                                            or "as its notice below says"))
        for name in common_licences_cited(entry["text"]):
            write("<br>Full text: <a href=\"#licence-%s\">%s</a>" % (anchor(name), html.escape(name)))
        write("</div>\n<details><summary>Copyright notice</summary>\n<pre class=\"notice\">%s</pre>\n"
              "</details>\n</section>\n" % html.escape(entry["text"]))

    if cited:
        write("<h1 id=\"licences\">Licence texts</h1>\n")
    for name in cited:
        with open(os.path.join(COMMON_LICENCES, name), encoding="utf-8", errors="replace") as file:
            text = file.read()
        write("<section class=\"licence\" id=\"licence-%s\">\n<h2>%s</h2>\n<details><summary>Text</summary>\n"
              "<pre>%s</pre>\n</details>\n</section>\n" % (anchor(name), html.escape(name), html.escape(text)))
    write("</body>\n</html>\n")

    temporary = arguments.output + ".tmp"
    with open(temporary, "w", encoding="utf-8") as file:
        file.write("".join(out))
    os.replace(temporary, arguments.output)


if __name__ == "__main__":
    main()
