#!/usr/bin/env python3
"""The shipped nginx example in front of two velmora-server instances on one throw-away
PostgreSQL cluster: the configuration is the file in dist/, with only its ports, listen
addresses and certificate paths changed, so a fault in the example fails here.

Checks: plain HTTP is redirected to HTTPS; /health answers through TLS; a sign-up and a login
whose name holds a percent-encoded slash and GBK characters reach the service intact; a
declared body over the edge's cap is refused with 413 before it is sent; the edge goes on
answering when one instance stops."""
import argparse
import http.client
import os
import pwd
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.parse

API = "/index.php?s=/api/qelvo/"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(what, check, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            if check():
                return
        except OSError:
            pass
        # Polling processes we started for their ports: nothing else tells us they are up.
        time.sleep(0.1)
    raise SystemExit("timed out waiting for " + what)


class Cluster:
    """A PostgreSQL cluster under a temporary folder; as root it runs as "nobody"."""

    def __init__(self, work):
        versions = sorted((v for v in os.listdir("/usr/lib/postgresql") if v.isdigit()), key=int)
        self.bin = "/usr/lib/postgresql/%s/bin" % versions[-1]
        self.data = os.path.join(work, "pg", "data")
        self.run = os.path.join(work, "pg", "run")
        self.work = work
        os.makedirs(self.data)
        os.makedirs(self.run)
        self.prefix = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chmod(work, 0o755)
            os.chmod(os.path.join(work, "pg"), 0o755)
            for path in (self.data, self.run):
                os.chown(path, nobody.pw_uid, nobody.pw_gid)
            self.prefix = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        self.tool("initdb", "-D", self.data, "-A", "trust", "-U", "postgres", "-E", "UTF8", "--locale=C",
                  "--no-sync")
        self.tool("pg_ctl", "-D", self.data, "-l", os.path.join(self.run, "log"), "-w", "-o",
                  "-k %s -c listen_addresses= -c fsync=off" % self.run, "start")
        subprocess.run(["psql", "-h", self.run, "-U", "postgres", "-qc", "CREATE DATABASE velmora", "postgres"],
                       check=True)

    def tool(self, name, *args):
        subprocess.run(self.prefix + [os.path.join(self.bin, name)] + list(args), cwd=self.work, check=True,
                       stdout=subprocess.DEVNULL)

    def stop(self):
        self.tool("pg_ctl", "-D", self.data, "-m", "immediate", "-w", "stop")


def edge_config(shipped, upstreams, http_port, https_port, certificate, key):
    with open(shipped, encoding="utf-8") as f:
        text = f.read()
    replacements = [
        ("server 127.0.0.1:8081 ", "server 127.0.0.1:%d " % upstreams[0]),
        ("server 127.0.0.1:8082 ", "server 127.0.0.1:%d " % upstreams[1]),
        ("listen 80;", "listen 127.0.0.1:%d;" % http_port),
        ("listen 443 ssl http2;", "listen 127.0.0.1:%d ssl http2;" % https_port),
        ("/etc/ssl/velmora/fullchain.pem", certificate),
        ("/etc/ssl/velmora/privkey.pem", key),
    ]
    for old, new in replacements:
        if text.count(old) != 1:
            raise SystemExit("the shipped nginx example no longer holds %r once" % old)
        text = text.replace(old, new)
    return text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--nginx", default=shutil.which("nginx") or "/usr/sbin/nginx")
    options = parser.parse_args()

    work = tempfile.mkdtemp(prefix="velmora-edge-")
    processes = []
    cluster = None
    try:
        cluster = Cluster(work)
        upstreams = [free_port(), free_port()]
        for port in upstreams:
            log = open(os.path.join(work, "server-%d.log" % port), "w")
            processes.append(subprocess.Popen(
                [options.server, "--listen", "127.0.0.1", "--port", str(port), "--db-driver", "QPSQL", "--db-host",
                 cluster.run, "--db-user", "postgres", "--db-name", "velmora", "--trusted-proxy", "127.0.0.1"],
                stdout=log, stderr=subprocess.STDOUT))
        for port in upstreams:
            wait_until("instance on %d" % port, lambda port=port: status_of(
                http.client.HTTPConnection("127.0.0.1", port, timeout=2), "GET", "/health")[0] == 200)

        edge = os.path.join(work, "edge")
        os.makedirs(os.path.join(edge, "conf.d"))
        os.chmod(edge, 0o777)
        certificate, key = os.path.join(edge, "fullchain.pem"), os.path.join(edge, "privkey.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
                        certificate, "-days", "1", "-subj", "/CN=velmora.example.org"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        http_port, https_port = free_port(), free_port()
        with open(os.path.join(edge, "conf.d", "velmora.conf"), "w", encoding="utf-8") as f:
            f.write(edge_config(options.config, upstreams, http_port, https_port, certificate, key))
        main_config = os.path.join(edge, "nginx.conf")
        with open(main_config, "w", encoding="utf-8") as f:
            f.write("pid %s/nginx.pid;\nerror_log %s/error.log;\nevents {}\nhttp {\n" % (edge, edge)
                    + "".join("    %s_temp_path %s/%s;\n" % (kind, edge, kind)
                              for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi"))
                    + "    access_log off;\n    include %s/conf.d/*.conf;\n}\n" % edge)
        subprocess.run([options.nginx, "-q", "-t", "-p", edge, "-c", main_config], check=True)
        processes.append(subprocess.Popen([options.nginx, "-p", edge, "-c", main_config, "-g", "daemon off;"]))

        tls = ssl.create_default_context()
        tls.check_hostname = False
        tls.verify_mode = ssl.CERT_NONE

        def secure():
            return http.client.HTTPSConnection("127.0.0.1", https_port, timeout=10, context=tls)

        wait_until("the edge", lambda: status_of(secure(), "GET", "/health")[0] == 200)

        status, headers, _ = status_of(http.client.HTTPConnection("127.0.0.1", http_port, timeout=10), "GET",
                                       "/health")
        check(status == 301 and headers.get("Location", "").startswith("https://"),
              "plain HTTP is redirected to HTTPS (%d %s)" % (status, headers.get("Location")))

        name, password = "张三/1", "edge-secret"
        form = urllib.parse.urlencode({"username": name, "password": password, "confirm": password})
        status, _, body = status_of(secure(), "POST", "/index.php/member/member/register.html", form,
                                    {"Content-Type": "application/x-www-form-urlencoded"})
        check(status == 200 and "注册成功" in body.decode("utf-8"), "sign-up through the edge (%d)" % status)

        encoded = urllib.parse.quote(name.encode("gb18030"), safe="")
        status, _, body = status_of(secure(), "GET",
                                    API + "login/username/%s/password/%s" % (encoded, password))
        check(status == 200 and b'"state":1' in body,
              "a login with an encoded slash and GBK name reaches the service intact (%d %r)" % (status, body[:120]))

        connection = secure()
        connection.putrequest("POST", API + "createproject/openid/x/")
        connection.putheader("Content-Type", "application/x-www-form-urlencoded")
        connection.putheader("Content-Length", str(200 * 1024 * 1024))
        connection.endheaders()
        status = connection.getresponse().status
        check(status == 413, "a 200 MB body is refused from its declared length (%d)" % status)

        processes[0].send_signal(signal.SIGTERM)
        processes[0].wait(timeout=30)
        answers = [status_of(secure(), "GET", "/health")[0] for _ in range(4)]
        check(answers == [200] * 4, "the edge answers with one instance down (%s)" % answers)
        print("PASS: all checks of the front end")
        return 0
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=30)
                except subprocess.TimeoutExpired:
                    process.kill()
        if cluster:
            cluster.stop()
        shutil.rmtree(work, ignore_errors=True)


def status_of(connection, method, path, body=None, headers=None):
    try:
        connection.request(method, path, body, headers or {})
        reply = connection.getresponse()
        return reply.status, dict(reply.getheaders()), reply.read()
    finally:
        connection.close()


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        raise SystemExit(1)


if __name__ == "__main__":
    sys.exit(main())
