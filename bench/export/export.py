#!/usr/bin/python3
"""The export benchmark: one table written as CSV by lcsql and by the usual tools.

Starts a throw-away PostgreSQL server (scripts/pg) and makes an H2 file
database, fills the same table of five columns (integer, varchar(20),
decimal(12,2), date, double) into both, and exports it ordered by its key,
in one run:

  postgresql: lcsql --csv, the plain Java JDBC program (ExportCsv jdbc),
              psql's \\copy
  h2:         lcsql --csv, the plain Java JDBC program, H2's own CSVWRITE
              (ExportCsv csvwrite)

Each tool runs once per round as its own process, the order turning from
round to round; a process's time is its whole run (start-up included) and
its size the largest resident size the kernel reports for it (for psql the
client only: the server's work is not counted). Prints min, median and max
seconds and the resident size of each tool, then the ratios of the medians:
ratio lcsql/jdbc postgresql, ratio lcsql/copy postgresql, ratio lcsql/jdbc
h2 and ratio lcsql/csvwrite h2. Every output must hold a heading and one
line per row, else the benchmark fails.
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

QUERY = "select i, s, d, dt, f from bench order by i"


def fail(text):
    print("export: " + text, file=sys.stderr)
    sys.exit(1)


def find_psql():
    found = shutil.which("psql")
    if found:
        return found
    candidates = sorted(glob.glob("/usr/lib/postgresql/*/bin/psql"))
    if not candidates:
        fail("no psql found")
    return candidates[-1]


def start_pg(script, folder):
    """Starts the server; answers its settings (the LC_PG_* variables)."""
    done = subprocess.run([script, "start", folder], capture_output=True, text=True)
    if done.returncode != 0:
        fail("the PostgreSQL server did not start: " + done.stderr.strip())
    settings = {}
    for line in done.stdout.splitlines():
        if line.startswith("export ") and "=" in line:
            key, value = line[len("export "):].split("=", 1)
            settings[key] = value
    for key in ("LC_PG_URL", "LC_PG_HOST", "LC_PG_PORT", "LC_PG_DATABASE", "LC_PG_USER", "LC_PG_PASSWORD"):
        if key not in settings:
            fail("scripts/pg gave no " + key)
    return settings


def checked(argv, env, what, stdout=subprocess.DEVNULL):
    done = subprocess.run(argv, env=env, stdout=stdout, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        fail(what + " failed: " + done.stderr.strip())


def fill_pg(psql, pg, env, rows):
    sql = ("create table bench (i integer primary key, s varchar(20), d decimal(12,2), dt date, "
           "f double precision); "
           "insert into bench select x, 'row ' || x, x * 1.25, date '2000-01-01' + (x %% 3650)::integer, "
           "x / 7.0::double precision from generate_series(1, %d) as x; analyze bench" % rows)
    checked([psql, "-q", "-v", "ON_ERROR_STOP=1", "-h", pg["LC_PG_HOST"], "-p", pg["LC_PG_PORT"],
             "-U", pg["LC_PG_USER"], "-d", pg["LC_PG_DATABASE"], "-c", sql], env, "filling PostgreSQL")


def fill_h2(lcsql, url, env, rows):
    checked([lcsql, "--driver", "org.h2.Driver", "--url", url,
             "-e", "create table bench (i integer primary key, s varchar(20), d decimal(12,2), dt date, f double)",
             "-e", "insert into bench select x, 'row ' || x, x * 1.25, dateadd('DAY', mod(x, 3650), "
                   "date '2000-01-01'), cast(x as double) / 7 from system_range(1, %d)" % rows],
            env, "filling H2")


class Tool:
    """One exporter: how it runs, where it writes, and its measured runs."""

    def __init__(self, name, argv, output, env, to_stdout):
        self.name = name
        self.argv = argv
        self.output = output
        self.env = env
        self.to_stdout = to_stdout
        self.seconds = []
        self.rss_kib = []

    def run(self):
        if os.path.exists(self.output):
            os.remove(self.output)
        sink = open(self.output, "wb") if self.to_stdout else subprocess.DEVNULL
        errors = tempfile.TemporaryFile()
        start = time.monotonic()
        process = subprocess.Popen(self.argv, env=self.env, stdout=sink, stderr=errors)
        _, status, usage = os.wait4(process.pid, 0)
        elapsed = time.monotonic() - start
        process.returncode = os.waitstatus_to_exitcode(status)
        if self.to_stdout:
            sink.close()
        if process.returncode != 0:
            errors.seek(0)
            fail("%s exited with %d: %s" % (self.name, process.returncode,
                                             errors.read().decode("utf-8", "replace").strip()[-2000:]))
        errors.close()
        self.seconds.append(elapsed)
        self.rss_kib.append(usage.ru_maxrss)

    def median(self):
        return statistics.median(self.seconds)


def count_lines(path):
    with open(path, "rb") as f:
        return sum(chunk.count(b"\n") for chunk in iter(lambda: f.read(1 << 20), b""))


def data_lines_equal(a, b):
    """True when two CSV files hold the same bytes after their heading lines."""
    with open(a, "rb") as fa, open(b, "rb") as fb:
        fa.readline()
        fb.readline()
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True


def make_tools(args, pg, env, work, h2url):
    java_cp = args.classpath
    pg_env = dict(env, PGPASSWORD=pg["LC_PG_PASSWORD"])
    out = lambda name: os.path.join(work, name + ".csv")
    copy = "\\copy (%s) to '%s' with (format csv, header)" % (QUERY, out("copy-postgresql"))
    return [
        Tool("lcsql postgresql", [args.lcsql, "--driver", "org.postgresql.Driver", "--url", pg["LC_PG_URL"],
                                  "--user", pg["LC_PG_USER"], "--password-env", "LC_PG_PASSWORD", "--csv",
                                  "-e", QUERY], out("lcsql-postgresql"), env, True),
        Tool("jdbc postgresql", [args.java, "-cp", java_cp, "ExportCsv", "jdbc", pg["LC_PG_URL"],
                                 pg["LC_PG_USER"], "LC_PG_PASSWORD", QUERY, out("jdbc-postgresql")],
             out("jdbc-postgresql"), env, False),
        Tool("copy postgresql", [args.psql, "-q", "-v", "ON_ERROR_STOP=1", "-h", pg["LC_PG_HOST"],
                                 "-p", pg["LC_PG_PORT"], "-U", pg["LC_PG_USER"], "-d", pg["LC_PG_DATABASE"],
                                 "-c", copy], out("copy-postgresql"), pg_env, False),
        Tool("lcsql h2", [args.lcsql, "--driver", "org.h2.Driver", "--url", h2url, "--csv", "-e", QUERY],
             out("lcsql-h2"), env, True),
        Tool("jdbc h2", [args.java, "-cp", java_cp, "ExportCsv", "jdbc", h2url, "", "", QUERY, out("jdbc-h2")],
             out("jdbc-h2"), env, False),
        Tool("csvwrite h2", [args.java, "-cp", java_cp, "ExportCsv", "csvwrite", h2url, QUERY, out("csvwrite-h2")],
             out("csvwrite-h2"), env, False),
    ]


def report(tools, rows, runs):
    by = {t.name: t for t in tools}
    print("%d runs of %d rows, seconds:    min    median       max   max resident   output" % (runs, rows))
    for t in tools:
        print("  %-18s %9.3f %9.3f %9.3f %10.1f MiB %8.1f MB" % (
            t.name, min(t.seconds), t.median(), max(t.seconds), max(t.rss_kib) / 1024.0,
            os.path.getsize(t.output) / 1e6))
    for a, b in (("lcsql postgresql", "jdbc postgresql"), ("lcsql h2", "jdbc h2"), ("lcsql postgresql", "lcsql h2")):
        same = data_lines_equal(by[a].output, by[b].output)
        print("rows of %s and %s: %s" % (a, b, "the same bytes" if same else "different bytes"))
    lines = ""
    for name, base in (("lcsql/jdbc postgresql", "jdbc postgresql"), ("lcsql/copy postgresql", "copy postgresql"),
                       ("lcsql/jdbc h2", "jdbc h2"), ("lcsql/csvwrite h2", "csvwrite h2")):
        lcsql = by["lcsql postgresql" if name.endswith("postgresql") else "lcsql h2"]
        lines += "ratio %s: %.2f\n" % (name, lcsql.median() / by[base].median())
    for t in tools:
        lines += "maxrss %s: %.1f MiB\n" % (t.name, max(t.rss_kib) / 1024.0)
    return lines


def measure(args, work):
    env = {k: v for k, v in os.environ.items() if k != "CLASSPATH"}
    # A folder of its own: the server may run as another user, who cannot enter `work`.
    pg_folder = tempfile.mkdtemp(prefix="lc-pg.")
    pg = start_pg(args.pg_script, pg_folder)
    try:
        env["LC_PG_PASSWORD"] = pg["LC_PG_PASSWORD"]
        h2url = "jdbc:h2:file:" + os.path.join(work, "h2", "bench")
        print("filling %d rows of five columns (integer, varchar(20), decimal(12,2), date, double)" % args.rows, flush=True)
        fill_pg(args.psql, pg, dict(env, PGPASSWORD=pg["LC_PG_PASSWORD"]), args.rows)
        fill_h2(args.lcsql, h2url, env, args.rows)
        tools = make_tools(args, pg, env, work, h2url)
        for t in tools:  # once untimed: the files and the server's caches are warm for every tool
            t.run()
            t.seconds.clear()
            t.rss_kib.clear()
        for r in range(args.runs):
            for k in range(len(tools)):
                tool = tools[(k + r) % len(tools)]
                tool.run()
                lines = count_lines(tool.output)
                if lines != args.rows + 1:
                    fail("%s wrote %d lines, not a heading and %d rows" % (tool.name, lines, args.rows))
        return report(tools, args.rows, args.runs)
    finally:
        subprocess.run([args.pg_script, "stop", pg_folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--runs", type=int, default=3, help="timed rounds (default 3)")
    parser.add_argument("--lcsql", required=True, help="the lcsql program")
    parser.add_argument("--classpath", required=True, help="ExportCsv's jar and the H2 and PostgreSQL driver jars")
    parser.add_argument("--pg-script", required=True, help="scripts/pg")
    parser.add_argument("--java", default=shutil.which("java") or "java")
    parser.add_argument("--psql", default=None)
    parser.add_argument("--ratio-file", default=None, help="also writes the ratio lines here")
    args = parser.parse_args()
    if args.rows < 1 or args.runs < 1:
        parser.error("--rows and --runs need positive counts")
    args.psql = args.psql or find_psql()
    work = tempfile.mkdtemp(prefix="lc-export.")
    try:
        lines = measure(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    sys.stdout.write(lines)
    if args.ratio_file:
        with open(args.ratio_file, "w") as f:
            f.write("export benchmark, %d rows:\n%s" % (args.rows, lines))


if __name__ == "__main__":
    main()
