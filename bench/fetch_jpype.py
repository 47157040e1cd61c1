#!/usr/bin/python3
"""The fetch benchmark's loop from Python through JPype.

Fills its own in-memory H2 table with the rows of bench/fetch (by default
1,000,000 rows of five columns: integer, varchar(20), decimal(12,2), date,
double) and reads them twice in one JVM: with the plain JDBC loop that
bench/fetch uses (FetchLoop, every column through getString, in Java), and
with the same loop written in Python, each call going through JPype. Prints
rows per second for both and, last, the ratio of the Python loop's time to
the plain loop's.

Debian's python3-jpype needs its support jar on the class path by hand:
org.jpype.jar. The class path also needs h2.jar and the benchmark's own
lc-fetch-loop.jar (built into <build>/bench/fetch/ by CMake); the script
looks for the jar beside itself in the default build folder unless
--loop-jar says where it is.
"""
import argparse
import os
import sys
import time

import jpype

URL = "jdbc:h2:mem:lcjpype;DB_CLOSE_DELAY=-1"
QUERY = "select i, s, d, dt, f from bench order by i"


def python_loop(connection):
    """Reads every row through JPype calls, getString on each column."""
    statement = connection.createStatement()
    rows = 0
    chars = 0
    try:
        rs = statement.executeQuery(QUERY)
        get = rs.getString
        while rs.next():
            for i in range(1, 6):
                v = get(i)
                if v is not None:
                    chars += len(str(v))
            rows += 1
        rs.close()
    finally:
        statement.close()
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--loop-jar", default=os.path.join(here, "..", "build", "bench", "fetch",
                                                           "lc-fetch-loop.jar"))
    parser.add_argument("--h2-jar", default="/usr/share/java/h2.jar")
    parser.add_argument("--jpype-jar", default="/usr/share/java/org.jpype.jar")
    args = parser.parse_args()
    if args.rows < 1:
        parser.error("--rows needs a positive count")
    for jar in (args.loop_jar, args.h2_jar, args.jpype_jar):
        if not os.path.isfile(jar):
            sys.exit("fetch_jpype: %s not found" % jar)

    jpype.startJVM(classpath=[args.jpype_jar, args.h2_jar, args.loop_jar], convertStrings=False)
    driver_manager = jpype.JClass("java.sql.DriverManager")
    fetch_loop = jpype.JClass("FetchLoop")
    connection = driver_manager.getConnection(URL)
    print("filling %d rows of five columns (integer, varchar(20), decimal(12,2), date, double)" % args.rows)
    statement = connection.createStatement()
    statement.execute("create table bench (i integer primary key, s varchar(20), d decimal(12,2), dt date, f double)")
    statement.execute("insert into bench select x, 'row ' || x, x * 1.25, dateadd('DAY', mod(x, 3650), "
                      "date '2000-01-01'), cast(x as double) / 7 from system_range(1, %d)" % args.rows)
    statement.close()

    # Both loops run once before they are timed.
    if fetch_loop.RunStrings(URL, QUERY) != args.rows or python_loop(connection) != args.rows:
        sys.exit("fetch_jpype: a warm-up pass did not read every row")
    start = time.perf_counter()
    jdbc_rows = fetch_loop.RunStrings(URL, QUERY)
    jdbc_seconds = time.perf_counter() - start
    start = time.perf_counter()
    python_rows = python_loop(connection)
    python_seconds = time.perf_counter() - start
    if jdbc_rows != args.rows or python_rows != args.rows:
        sys.exit("fetch_jpype: read %d (plain) and %d (JPype) of %d rows" % (jdbc_rows, python_rows, args.rows))
    connection.close()
    print("plain JDBC loop:    %12.0f rows/s (%.3f s)" % (args.rows / jdbc_seconds, jdbc_seconds))
    print("through JPype:      %12.0f rows/s (%.3f s)" % (args.rows / python_seconds, python_seconds))
    print("ratio jpype/jdbc: %.2f" % (python_seconds / jdbc_seconds))


if __name__ == "__main__":
    main()
