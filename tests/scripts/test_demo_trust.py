"""scripts/run's demo certificate authority and the client's trust of it (scripts/demo-trust), in a
folder of the test's own with a home of its own whose web-engine database holds a key of the user's."""

import datetime
import hashlib
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

HELPER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "demo-trust"
DEMO_CA = "Nimbrel demo platform CA"
DATE_FORMAT = "%Y%m%d%H%M%SZ"


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs)


def openssl(*args):
    return run("openssl", *args).stdout.strip()


def certificate_dates(pem):
    return openssl("x509", "-in", str(pem), "-noout", "-dates")


def fingerprint(pem):
    return openssl("x509", "-in", str(pem), "-noout", "-fingerprint", "-sha256")


def snapshot(root):
    """Every path below root with its mode, its time of change and what a file holds."""
    entries = {}
    for path in [root, *sorted(root.rglob("*"))]:
        status = path.lstat()
        content = hashlib.sha256(path.read_bytes()).hexdigest() if path.is_file() else None
        entries[str(path.relative_to(root))] = (status.st_mode, status.st_mtime_ns, content)
    return entries


def issue_pair(folder, not_before, not_after, constrained=True, keep_key=False):
    """An authority and its storage certificate with the validity given, as a start might have left them."""
    issue = folder / "fixture-issue"
    issue.mkdir(parents=True)
    (issue / "index.txt").write_text("")
    constraints = "nameConstraints = critical,permitted;DNS:localhost,permitted;IP:127.0.0.1/255.255.255.255"
    (issue / "ca.cnf").write_text(f"""\
[ca]
default_ca = fixture
[fixture]
database = {issue}/index.txt
new_certs_dir = {issue}
default_md = sha256
policy = names
rand_serial = yes
[names]
commonName = supplied
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
{constraints if constrained else ""}
[storage]
subjectAltName = IP:127.0.0.1,DNS:localhost
extendedKeyUsage = serverAuth
""")
    dates = ["-startdate", not_before.strftime(DATE_FORMAT), "-enddate", not_after.strftime(DATE_FORMAT)]
    key = issue / "ca.key"
    for name, subject, signing in (("ca", DEMO_CA, ["-selfsign"]), ("storage", "localhost", ["-cert", folder / "ca.pem"])):
        keyout = key if name == "ca" else folder / "storage.key"
        run("openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", keyout, "-out", issue / "req.csr",
            "-subj", "/CN=" + subject, check=True)
        run("openssl", "ca", "-batch", "-notext", "-config", issue / "ca.cnf", *signing, "-keyfile", key,
            "-in", issue / "req.csr", "-extensions", "authority" if name == "ca" else "storage", *dates,
            "-out", folder / f"{name}.pem", check=True)
    if keep_key:
        shutil.copy(key, folder / "ca.key")
    shutil.rmtree(issue)


class DemoTrust(unittest.TestCase):
    def setUp(self):
        temporary = tempfile.TemporaryDirectory()
        self.addCleanup(temporary.cleanup)
        self.root = pathlib.Path(temporary.name)
        self.ca = self.root / "build" / "demo-ca"
        # The user's own web-engine database, with a certificate and its private key, in folders whose modes are
        # not the ones the web engine would choose.
        self.home = self.root / "home"
        self.user_nssdb = self.home / ".pki" / "nssdb"
        self.user_nssdb.mkdir(parents=True)
        (self.home / ".pki").chmod(0o755)
        self.user_nssdb.chmod(0o755)
        run("certutil", "-N", "-d", f"sql:{self.user_nssdb}", "--empty-password", check=True)
        noise = self.root / "noise"
        noise.write_bytes(os.urandom(64))
        run("certutil", "-S", "-x", "-n", "user's own", "-s", "CN=The user", "-t", ",,", "-d", f"sql:{self.user_nssdb}",
            "-z", noise, check=True)
        # The system's certificate folder: one authority of its own, and the bundle of them.
        self.system = self.root / "system-certs"
        self.system.mkdir()
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", self.root / "system.key",
            "-out", self.system / "system-root.pem", "-days", "30", "-subj", "/CN=System root", check=True)
        shutil.copy(self.system / "system-root.pem", self.system / "ca-certificates.crt")
        run("openssl", "rehash", self.system, check=True)

    def source(self, script, *args, env=None):
        """Runs script with the helper's functions, in the test's home."""
        environment = dict(os.environ, HOME=str(self.home), **(env or {}))
        return run("bash", "-c", f'set -euo pipefail; source "$0"; {script}', HELPER, *args, env=environment)

    def make_trust(self, env=None):
        made = self.source('make_demo_ca "$1" && make_client_trust "$1" "$2"', self.ca, self.system, env=env)
        self.assertEqual(made.returncode, 0, made.stderr)

    def make_trust_keeping_signing_key(self):
        """Makes the trust with an openssl that keeps a copy of every key it signs with: the authority's, gone after."""
        kept = self.root / "signing.key"
        shim = self.root / "shim"
        shim.mkdir()
        (shim / "openssl").write_text(f"""#!/bin/sh
previous=
for argument in "$@"; do
    case $previous in -keyfile|-CAkey) cp "$argument" "{kept}" ;; esac
    previous=$argument
done
exec "{shutil.which('openssl')}" "$@"
""")
        (shim / "openssl").chmod(0o755)
        self.make_trust(env={"PATH": f"{shim}:{os.environ['PATH']}"})
        self.assertTrue(kept.is_file(), "the authority signed nothing with a key of its own")
        return kept

    def test_the_clients_trust_holds_the_demo_authority_alone_and_leaves_the_home_as_it_was(self):
        home_before = snapshot(self.home)
        self.make_trust()
        self.assertEqual(snapshot(self.home), home_before)

        nssdb = f"sql:{self.ca / 'nssdb'}"
        listed = run("certutil", "-L", "-d", nssdb).stdout.splitlines()
        entries = [line.split() for line in listed[4:] if line.strip()]
        self.assertEqual(entries, [DEMO_CA.split() + ["C,,"]], listed)
        keys = run("certutil", "-K", "-d", nssdb)
        self.assertIn("no keys found", keys.stdout + keys.stderr)

        # No key of the authority is left to sign another certificate with: the storage one's is the only key.
        self.assertEqual(sorted(path.name for path in self.ca.iterdir()),
                         ["ca.pem", "nssdb", "storage.key", "storage.pem", "trust"])
        keyed = [path.name for path in self.ca.rglob("*") if path.is_file() and b"PRIVATE KEY" in path.read_bytes()]
        self.assertEqual(keyed, ["storage.key"])
        self.assertNotEqual(openssl("pkey", "-in", str(self.ca / "storage.key"), "-pubout"),
                            openssl("x509", "-in", str(self.ca / "ca.pem"), "-noout", "-pubkey"))

        # The certificate folder: the system's, with the demo authority among them, looked up by hash.
        trust = self.ca / "trust"
        self.assertEqual((trust / "system-root.pem").read_bytes(), (self.system / "system-root.pem").read_bytes())
        self.assertEqual((trust / "ca-certificates.crt").read_bytes(),
                         (self.system / "ca-certificates.crt").read_bytes() + (self.ca / "ca.pem").read_bytes())
        verified = run("openssl", "verify", "-no-CAfile", "-no-CAstore", "-CApath", trust, self.ca / "storage.pem")
        self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)

    def test_the_authority_covers_the_loopback_names_only_and_lives_as_long_as_its_certificate(self):
        self.make_trust()
        ca, storage = self.ca / "ca.pem", self.ca / "storage.pem"
        constraints = openssl("x509", "-in", str(ca), "-noout", "-ext", "nameConstraints").split()
        self.assertEqual(constraints, ["X509v3", "Name", "Constraints:", "critical", "Permitted:", "DNS:localhost",
                                       "IP:127.0.0.1/255.255.255.255"])
        self.assertEqual(certificate_dates(ca), certificate_dates(storage))
        # The storage certificate passes the constraints, for each name the platform is reached by.
        for check in (["-verify_ip", "127.0.0.1"], ["-verify_hostname", "localhost"]):
            verified = run("openssl", "verify", "-no-CApath", "-no-CAstore", "-CAfile", ca, *check, storage)
            self.assertEqual(verified.returncode, 0, verified.stdout + verified.stderr)

    def test_a_certificate_the_authority_signs_for_another_name_fails_verification(self):
        key = self.make_trust_keeping_signing_key()
        ca = self.ca / "ca.pem"
        cases = [
            # (names of the certificate: its common name and its alternative names, verified)
            ("localhost", "subjectAltName = DNS:localhost", True),
            ("localhost", "subjectAltName = IP:127.0.0.1", True),
            ("example.com", "subjectAltName = DNS:example.com", False),
            ("localhost", "subjectAltName = DNS:localhost,DNS:example.com", False),
            ("localhost", "subjectAltName = IP:10.0.0.1", False),
            ("localhost", "subjectAltName = IP:127.0.0.1,IP:127.0.0.2", False),
            ("www.example.com", "", False),
        ]
        for index, (common_name, names, verified) in enumerate(cases):
            with self.subTest(common_name=common_name, names=names):
                leaf = self.root / f"leaf{index}"
                (leaf.with_suffix(".ext")).write_text(f"basicConstraints = critical,CA:FALSE\n{names}\n")
                run("openssl", "req", "-new", "-newkey", "rsa:2048", "-nodes", "-keyout", leaf.with_suffix(".key"),
                    "-out", leaf.with_suffix(".csr"), "-subj", "/CN=" + common_name, check=True)
                run("openssl", "x509", "-req", "-in", leaf.with_suffix(".csr"), "-CA", ca, "-CAkey", key,
                    "-CAcreateserial", "-CAserial", self.root / "leaf.srl", "-days", "1",
                    "-extfile", leaf.with_suffix(".ext"), "-out", leaf.with_suffix(".pem"), check=True)
                result = run("openssl", "verify", "-no-CApath", "-no-CAstore", "-CAfile", ca, leaf.with_suffix(".pem"))
                self.assertEqual(result.returncode == 0, verified, result.stdout + result.stderr)
                if not verified:
                    self.assertIn("subtree violation", result.stdout + result.stderr)

    def test_a_folder_left_by_an_earlier_start_is_kept_only_while_it_is_current(self):
        now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        day = datetime.timedelta(days=1)
        cases = [
            # (what the folder holds, kept)
            ("a pair that lapses in two days", dict(not_before=now - 300 * day, not_after=now + 2 * day), True),
            ("a pair that lapses within a day", dict(not_before=now - 364 * day, not_after=now + day / 2), False),
            ("the authority's key beside it", dict(not_before=now, not_after=now + 365 * day, keep_key=True), False),
            ("an authority for any name", dict(not_before=now, not_after=now + 365 * day, constrained=False), False),
        ]
        for name, pair, kept in cases:
            with self.subTest(name):
                shutil.rmtree(self.ca, ignore_errors=True)
                self.ca.mkdir(parents=True)
                issue_pair(self.ca, **pair)
                # The client's trust of an older start: the user's database copied, keys and all.
                shutil.copytree(self.user_nssdb, self.ca / "nssdb")
                (self.ca / "trust").mkdir()
                before = fingerprint(self.ca / "ca.pem")

                made = self.source('make_demo_ca "$1"', self.ca)
                self.assertEqual(made.returncode, 0, made.stderr)
                self.assertEqual(fingerprint(self.ca / "ca.pem") == before, kept)
                self.assertEqual(sorted(path.name for path in self.ca.iterdir()),
                                 ["ca.pem", "storage.key", "storage.pem"])
                dates = certificate_dates(self.ca / "ca.pem")
                self.assertEqual(dates, certificate_dates(self.ca / "storage.pem"))
                if not kept:
                    lapses = datetime.datetime.strptime(dates.splitlines()[1], "notAfter=%b %d %H:%M:%S %Y GMT")
                    self.assertGreater(lapses.replace(tzinfo=datetime.timezone.utc), now + 364 * day)

    def test_the_client_meets_the_trust_in_its_mount_namespace_only(self):
        if os.geteuid() != 0 or run("unshare", "--mount", "--propagation", "private", "true").returncode != 0:
            self.skipTest("giving the client the demo authority takes root and a mount namespace")
        self.make_trust()
        probe = 'certutil -L -d "sql:$HOME/.pki/nssdb" && openssl verify "$0"'
        for name, has_database in (("a home with a database of the user's", True), ("a home without one", False)):
            with self.subTest(name):
                if not has_database:
                    shutil.rmtree(self.home / ".pki")
                home_before = snapshot(self.home)
                inside = self.source('client_trust_launcher "$1"; "${client_trust_launcher[@]}" sh -c "$2" "$3"',
                                     self.ca, probe, self.ca / "storage.pem")
                self.assertEqual(inside.returncode, 0, inside.stdout + inside.stderr)
                self.assertIn(DEMO_CA, inside.stdout)
                self.assertNotIn("user's own", inside.stdout)
                self.assertIn("storage.pem: OK", inside.stdout)
                if has_database:
                    self.assertEqual(snapshot(self.home), home_before)
                else:
                    # Only the folder the web engine would make at its first start, empty, for it alone.
                    made = snapshot(self.home)
                    self.assertEqual({path: entry[0] for path, entry in made.items() if path not in home_before},
                                     {".pki": 0o40700, ".pki/nssdb": 0o40700})
                    self.assertEqual(list((self.home / ".pki" / "nssdb").iterdir()), [])


if __name__ == "__main__":
    unittest.main()
