"""The update server's side of the wire: a small Linux guest made of Debian's packages.

It runs dnsmasq (DHCP, and DNS for the update server's names), busybox's HTTP server over a folder of files, and
pppoe-server with pppd, which asks for PAP or CHAP. The PC reaches it only through a QEMU socket link.

Variants stand for ordinary networks: with `service=""` the concentrator offers no named service (pppoe-server
without -S), and with another name only that one; with `dns_elsewhere` the lease names a DNS server at an address of
its own, while the address of the other services answers no DNS queries. With `black_hole` the path of the dial-up is
narrower than its sender believes and says nothing about it, as where "fragmentation needed" messages are filtered:
the sessions run in the kernel and their interface takes 1500-byte packets, which the 1492 bytes of the session and
of the PC's receive buffers cannot hold, so they are dropped on the way without a word.

    python3 -m tools.update_peer build        makes build/peer/vmlinuz and build/peer/initrd
"""

import gzip
import io
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUTPUT = ROOT / "build/peer"
CACHE = Path(os.environ.get("XDG_CACHE_HOME", Path.home() / ".cache")) / "brix-setup/peer"

KERNEL = "linux-image-amd64"
PACKAGES = ["busybox-static", "dnsmasq-base", "pppoe", "ppp", "libnetfilter-conntrack3", "libnftables1",
            "libpcap0.8", "libnfnetlink0", "libmnl0", "libnftnl11", "libjansson4", "libxtables12", "libdbus-1-3",
            "libedit2", "libbsd0", "libmd0", "libibverbs1", "libnl-3-200", "libnl-route-3-200"]
MODULES = ["virtio_pci", "virtio_net", "slhc", "ppp_generic", "pppox", "pppoe", "ppp_async"]
ADDRESS = "10.0.2.2"
SESSION = ("10.64.64.1", "10.64.64.2")
LOGIN = ("brix", "secret")
SERVER_NAMES = ("update.brix.test", "factory.brix.test", "index.brix.test")
DNS_ELSEWHERE = "10.0.2.53"

INIT = f"""#!/bin/sh
export PATH=/bin:/sbin:/usr/bin:/usr/sbin
mkdir -p /proc /sys /dev; mount -t proc proc /proc; mount -t sysfs sys /sys; mount -t devtmpfs dev /dev
mkdir -p /dev/pts /run /var/run /tmp /var/lib/misc; mount -t devpts devpts /dev/pts
for module in {' '.join(MODULES)}; do modprobe $module; done
ip link set lo up; ip addr add {ADDRESS}/24 dev eth0; ip link set eth0 up
auth=pap; secret={LOGIN[1]}; service=BIOS; dns=here; path=open
for word in $(cat /proc/cmdline); do case $word in auth=*) auth=${{word#auth=}};; secret=*) secret=${{word#secret=}};;
  service=*) service=${{word#service=}};; dns=*) dns=${{word#dns=}};; path=*) path=${{word#path=}};; esac; done
echo "require-$auth" >> /etc/ppp/pppoe-server-options
echo "{LOGIN[0]} * $secret *" > /etc/ppp/pap-secrets; cp /etc/ppp/pap-secrets /etc/ppp/chap-secrets
if [ "$dns" = elsewhere ]; then
  ip addr add {DNS_ELSEWHERE}/24 dev eth0
  dnsmasq --conf-file=/etc/dnsmasq-dhcp.conf; dnsmasq --conf-file=/etc/dnsmasq-dns.conf
else
  dnsmasq --conf-file=/etc/dnsmasq.conf
fi
httpd -p 80 -h /srv
kernel=
if [ "$path" = black-hole ]; then
  kernel=-k; printf '#!/bin/sh\nip link set "$1" mtu 1500\n' > /etc/ppp/ip-up; chmod 755 /etc/ppp/ip-up
fi
pppoe-server -I eth0 $kernel ${{service:+-S $service}} -C peer -L {SESSION[0]} -R {SESSION[1]} -N 4
echo "peer: ready ($auth)"
while true; do sleep 3600; done
"""

# The one lease there is, offered at once (no ping of the address first), with this guest as the gateway.
DHCP_LEASE = f"""no-ping
dhcp-authoritative
no-resolv
no-hosts
dhcp-range=10.0.2.15,10.0.2.15,255.255.255.0,1h
dhcp-option=3,{ADDRESS}
"""
NAMES_ANSWERED_HERE = "".join(f"address=/{name}/{ADDRESS}\n" for name in SERVER_NAMES)

DNSMASQ = f"""# Every interface but loopback, so that names are also answered over the dial-up sessions, whose interfaces come later.
except-interface=lo
{DHCP_LEASE}dhcp-option=6,{ADDRESS}
{NAMES_ANSWERED_HERE}"""

# DHCP alone, naming the DNS server at its own address; and that server, which answers there only.
DNSMASQ_DHCP = f"""port=0
{DHCP_LEASE}dhcp-option=6,{DNS_ELSEWHERE}
"""

DNSMASQ_DNS = f"""listen-address={DNS_ELSEWHERE}
bind-interfaces
pid-file=/run/dnsmasq-dns.pid
no-resolv
no-hosts
{NAMES_ANSWERED_HERE}"""

PPPD_OPTIONS = f"""nodefaultroute
noipdefault
noproxyarp
ms-dns {SESSION[0]}
lcp-echo-interval 0
mtu 1492
mru 1492
"""


def fetch(packages):
    CACHE.mkdir(parents=True, exist_ok=True)
    missing = [name for name in packages if not list(CACHE.glob(f"{name.replace('+', '%2b')}_*.deb"))]
    if missing:
        subprocess.run(["apt-get", "download", *missing], cwd=CACHE, check=True, stdout=subprocess.DEVNULL)
    return [next(CACHE.glob(f"{name.replace('+', '%2b')}_*.deb")) for name in packages]


def kernel_package():
    depends = subprocess.run(["apt-cache", "depends", KERNEL], check=True, capture_output=True, text=True).stdout
    return next(line.split()[-1] for line in depends.splitlines() if "Depends: linux-image-" in line)


def build():
    """Makes the guest unless it is newer than this file. Tests may call it side by side: files appear whole."""
    initrd = OUTPUT / "initrd"
    if initrd.exists() and initrd.stat().st_mtime > Path(__file__).stat().st_mtime:
        return OUTPUT
    with tempfile.TemporaryDirectory() as folder:
        tree = Path(folder) / "root"
        for deb in fetch([kernel_package()]) + fetch(PACKAGES):
            subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
        version = next((tree / "lib/modules").iterdir()).name
        subprocess.run(["depmod", "-b", tree, version], check=True)
        OUTPUT.mkdir(parents=True, exist_ok=True)
        write_whole(OUTPUT / "vmlinuz", next((tree / "boot").glob("vmlinuz-*")).read_bytes())

        # The guest needs the modules of its network only.
        modules = tree / "lib/modules" / version
        wanted = set()
        dependencies = {}
        for line in (modules / "modules.dep").read_text().splitlines():
            module, _, needs = line.partition(":")
            dependencies[Path(module).stem] = (module, needs.split())
        for name in MODULES:
            module, needs = dependencies[name]
            wanted.update([module, *needs])

        for link in ("lib", "lib64", "sbin", "bin"):
            if not (tree / link).exists():
                (tree / link).symlink_to(f"usr/{link}")
        applets = subprocess.run([tree / "bin/busybox", "--list"], check=True, capture_output=True, text=True).stdout
        for applet in applets.split():
            link = tree / "bin" / applet
            if not link.exists() and not link.is_symlink() and not (tree / "usr/sbin" / applet).exists():
                link.symlink_to("busybox")
        files = {
            "init": INIT,
            "etc/dnsmasq.conf": DNSMASQ,
            "etc/dnsmasq-dhcp.conf": DNSMASQ_DHCP,
            "etc/dnsmasq-dns.conf": DNSMASQ_DNS,
            "etc/ppp/pppoe-server-options": PPPD_OPTIONS,
            "etc/passwd": "root:x:0:0:root:/:/bin/sh\nnobody:x:65534:65534:nobody:/:/bin/false\n",
            "etc/group": "root:x:0:\nnogroup:x:65534:\n",
        }
        for name, text in files.items():
            path = tree / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        (tree / "init").chmod(0o755)
        (tree / "srv").mkdir(exist_ok=True)

        keep = ["init", "etc", "srv", "bin", "sbin", "lib64", "usr/bin", "usr/sbin", "usr/lib/x86_64-linux-gnu",
                "usr/lib/pppd", "lib/x86_64-linux-gnu", "usr/lib64"]
        names = []
        for entry in keep:
            path = tree / entry
            if path.is_symlink() or path.is_file():
                names.append(entry)
            elif path.is_dir():
                names += [str(p.relative_to(tree)) for p in [path, *path.rglob("*")]]
        names += [f"lib/modules/{version}/{module}" for module in wanted]
        names += [f"lib/modules/{version}/{name}" for name in ("modules.dep", "modules.dep.bin", "modules.alias",
                                                                "modules.alias.bin", "modules.builtin",
                                                                "modules.builtin.bin", "modules.order")]
        # The host's C library serves the guest, as both are this Debian release.
        for library in ("libc.so.6", "libm.so.6", "libcap.so.2", "libcrypt.so.1", "libcrypto.so.3", "libssl.so.3",
                        "libgmp.so.10", "libnettle.so.8", "libhogweed.so.6", "libidn2.so.0", "libunistring.so.2",
                        "libsystemd.so.0", "libpam.so.0", "libaudit.so.1", "libcap-ng.so.0", "liblz4.so.1",
                        "liblzma.so.5", "libzstd.so.1", "libgcrypt.so.20", "libgpg-error.so.0", "libdl.so.2",
                        "libz.so.1", "libtinfo.so.6", "libresolv.so.2", "libpthread.so.0"):
            source = Path("/lib/x86_64-linux-gnu") / library
            target = tree / "usr/lib/x86_64-linux-gnu" / library
            if source.exists() and not target.exists():
                target.write_bytes(source.read_bytes())
                names.append(f"usr/lib/x86_64-linux-gnu/{library}")
        loader = tree / "lib64/ld-linux-x86-64.so.2"
        if not loader.exists():
            (tree / "usr/lib64").mkdir(exist_ok=True)
            (tree / "usr/lib64/ld-linux-x86-64.so.2").write_bytes(Path("/lib64/ld-linux-x86-64.so.2").read_bytes())
            (tree / "usr/lib64/ld-linux-x86-64.so.2").chmod(0o755)
            names.append("usr/lib64/ld-linux-x86-64.so.2")
        names = [name for name in dict.fromkeys(names) if (tree / name).exists() or (tree / name).is_symlink()]
        # The kernel makes no folder on the way to a file.
        parents = {str(parent) for name in names for parent in Path(name).parents if str(parent) != "."}
        names = sorted(parents - set(names)) + names
        archive = subprocess.run(["cpio", "-o", "-H", "newc", "--quiet"], cwd=tree, input="\n".join(names).encode(),
                                 capture_output=True, check=True).stdout
        write_whole(initrd, gzip.compress(archive, 6))
    return OUTPUT


def write_whole(path, data):
    partial = path.with_name(f"{path.name}.{os.getpid()}")
    partial.write_bytes(data)
    os.replace(partial, path)


def newc(files):
    """A cpio archive in the "newc" form of {path: bytes}, with the folders on the way."""
    out = io.BytesIO()
    folders = sorted({str(Path(path).parents[i]) for path in files for i in range(len(Path(path).parents) - 1)})

    def entry(name, mode, data=b""):
        name = name.encode() + b"\0"
        fields = [0, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(name), 0]
        out.write(b"070701" + b"".join(b"%08X" % field for field in fields) + name)
        out.write(b"\0" * (-(110 + len(name)) % 4) + data + b"\0" * (-len(data) % 4))

    for folder in folders:
        entry(folder, 0o40755)
    for path, data in files.items():
        entry(path, 0o100755 if path.startswith("srv/cgi-bin/") else 0o100644, data)
    entry("TRAILER!!!", 0)
    return out.getvalue()


def command(*, link, serial, folder, auth="pap", secret=LOGIN[1], files=None, service="BIOS", dns_elsewhere=False,
            black_hole=False):
    """QEMU's arguments for the peer, serving the network link on the socket file `link`. `files` ({path: bytes}) are
    served over HTTP from the root, those under cgi-bin/ as programs; the initrd that carries them is made in
    `folder`. `service` is the only PPPoE service offered, or none when empty."""
    initrd = Path(folder) / "peer-initrd"
    served = {f"srv/{path.lstrip('/')}": data for path, data in (files or {}).items()}
    initrd.write_bytes((OUTPUT / "initrd").read_bytes() + gzip.compress(newc(served)))
    return ["qemu-system-x86_64", "-machine", "q35", "-m", "256", "-display", "none", "-no-reboot",
            "-kernel", OUTPUT / "vmlinuz", "-initrd", initrd,
            "-append", f"console=ttyS0 quiet panic=-1 auth={auth} secret={secret} service={service} "
                       f"dns={'elsewhere' if dns_elsewhere else 'here'} path={'black-hole' if black_hole else 'open'}",
            "-serial", f"file:{serial}",
            "-netdev", stream("peer", link, server=True), "-device", "virtio-net-pci,netdev=peer,romfile="]


def stream(name, link, *, server):
    return f"stream,id={name},server={'on' if server else 'off'},addr.type=unix,addr.path={link}"


def start(folder, *, timeout=None, **options):
    """Starts the peer with `command`'s options and waits until it serves. Returns the process and the PC's QEMU
    arguments for its side of the link, or None for the process when the peer did not come up.

    The link is a socket file in `folder`, not a port of loopback: a free port found beforehand can be taken by any
    other program before QEMU listens on it."""
    folder = Path(folder)
    link, serial = folder / "peer.sock", folder / "peer.log"
    for stale in (link, serial):
        stale.unlink(missing_ok=True)
    peer = subprocess.Popen([str(part) for part in command(link=link, serial=serial, folder=folder, **options)])
    deadline = None if timeout is None else time.monotonic() + timeout
    while "peer: ready" not in (serial.read_text(errors="replace") if serial.exists() else ""):
        if peer.poll() is not None or (deadline and time.monotonic() > deadline):
            peer.kill()
            return None, []
        time.sleep(0.5)
    return peer, ["-netdev", stream("net", link, server=False), "-device", "virtio-net-pci,netdev=net,romfile="]


if __name__ == "__main__":
    if sys.argv[1:] == ["build"]:
        print(build())
    else:
        sys.exit(__doc__)
