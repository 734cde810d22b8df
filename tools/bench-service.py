#!/usr/bin/env python3
"""Load on one running velmora-server: logins at 1, 10 and 50 concurrent clients, read routes and
uploads per second, and the read routes' latency while 50 clients log in. Prints table rows for
one database; tools/bench-service.sh runs it once per database."""
import http.client
import statistics
import sys
import threading
import time
import urllib.parse

host, port, label = sys.argv[1], int(sys.argv[2]), sys.argv[3]
API = "/index.php?s=/api/qelvo/"
USERS = 50
PASSWORD = "bench-secret"


def connect():
    return http.client.HTTPConnection(host, port, timeout=30)


def get(conn, path):
    conn.request("GET", path)
    reply = conn.getresponse()
    return reply.status, reply.read()


def sign_up(name):
    conn = connect()
    body = urllib.parse.urlencode({"username": name, "password": PASSWORD, "confirm": PASSWORD})
    conn.request("POST", "/index.php/member/member/register.html", body,
                 {"Content-Type": "application/x-www-form-urlencoded"})
    conn.getresponse().read()
    conn.close()


def login(conn, name):
    start = time.monotonic()
    status, body = get(conn, API + "login/username/%s/password/%s" % (name, PASSWORD))
    elapsed = time.monotonic() - start
    if status != 200 or b'"state":1' not in body:
        raise RuntimeError("login failed: %r" % body[:200])
    return elapsed


def openid_of(name):
    conn = connect()
    _, body = get(conn, API + "login/username/%s/password/%s" % (name, PASSWORD))
    conn.close()
    text = body.decode()
    return text.split('"openid":"')[1].split('"')[0]


def percentile(values, p):
    values = sorted(values)
    if not values:
        return float("nan")
    return values[min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))]


def run_threads(count, work):
    threads = [threading.Thread(target=work, args=(i,)) for i in range(count)]
    start = time.monotonic()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return time.monotonic() - start


def timed(clients, request, more):
    """Each of `clients` threads repeats `request(conn, i)` while `more(i, done)` says so; a time-out
    or a refusal counts as an error and the thread goes on with a fresh connection."""
    times, errors = [], []
    lock = threading.Lock()
    barrier = threading.Barrier(clients)

    def work(i):
        conn = connect()
        barrier.wait()
        done = 0
        while more(i, done):
            done += 1
            start = time.monotonic()
            try:
                request(conn, i)
                with lock:
                    times.append(time.monotonic() - start)
            except Exception as e:  # counts against the row
                with lock:
                    errors.append(str(e))
                conn.close()
                conn = connect()
        conn.close()

    wall = run_threads(clients, work)
    return len(times) / wall, times, errors


def logins(clients, rounds):
    return timed(clients, lambda conn, i: login(conn, "bench%d" % i), lambda i, done: done < rounds)


def repeated(clients, seconds, request):
    stop = time.monotonic() + seconds
    return timed(clients, request, lambda i, done: time.monotonic() < stop)


def row(measure, rate, times, errors, tail=99):
    print("| %-10s | %-38s | %8.1f | %8.0f | %8.0f | %6d |" % (
        label, measure, rate, percentile(times, 50) * 1000, percentile(times, tail) * 1000, len(errors)),
        flush=True)


def main():
    for i in range(0, USERS, 10):
        run_threads(10, lambda k, i=i: sign_up("bench%d" % (i + k)))
    openids = [openid_of("bench%d" % i) for i in range(10)]

    def read(conn, i):
        status, body = get(conn, API + "getprojectlist/openid/" + openids[i % 10])
        if status != 200 or b'"state":1' not in body:
            raise RuntimeError(body[:200])

    def upload(conn, i):
        body = "projectname=p%d&projectstring=2%%40%%5BPRJinformation%%5D%%40a%%3D1%%40" % i
        conn.request("POST", API + "createproject/openid/%s/" % openids[i % 10], body,
                     {"Content-Type": "application/x-www-form-urlencoded"})
        reply = conn.getresponse()
        data = reply.read()
        if reply.status != 200 or b'"state":1' not in data:
            raise RuntimeError(data[:200])

    for clients, rounds in ((1, 20), (10, 4), (50, 2)):
        rate, times, errors = logins(clients, rounds)
        row("logins, %d concurrent (p50/p99)" % clients, rate, times, errors)

    # Read routes while 50 clients log in at once: how far the hashes hold up everything else.
    during = {}
    done = threading.Event()

    def reading(i, done_reads):
        if done_reads:
            time.sleep(0.02)  # one reader at about 50 requests a second, not a flood
        return not done.is_set()

    def reader():
        during["result"] = timed(1, read, reading)

    background = threading.Thread(target=reader)
    background.start()
    rate, times, errors = logins(50, 2)
    done.set()
    background.join()
    row("logins, 50 concurrent, again", rate, times, errors)
    row("reads during those, 1 client (p50/p95)", *during["result"], tail=95)

    rate, times, errors = repeated(10, 3, read)
    row("project lists, 10 concurrent", rate, times, errors)
    rate, times, errors = repeated(10, 3, upload)
    row("uploads, 10 concurrent", rate, times, errors)


main()
