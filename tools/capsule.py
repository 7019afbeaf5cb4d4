"""Builds update images, signs them, and keeps the key that signs them.

An update image is a capsule: EFI_CAPSULE_HEADER, the offset of the firmware image as a 16-bit number at byte 28, a
signature in the gap after that, and the image, which is a firmware volume. The signature is RSA PKCS #1 v1.5 with
SHA-256 over the 30 header bytes and the image: everything but the gap.

  python -m tools.capsule key SETTING HEADER          the public half of the signing key as a C++ header
  python -m tools.capsule build VOLUME OUTPUT ...     an update image of a volume
  python -m tools.capsule test-key HEADER PEM         a throwaway key pair for host tests

SETTING is "development" (a key pair made on first use in the user's cache, never in the tree), "none" (unsigned
images), or the path of an integrator's private key in PEM.
"""

import argparse
import lzma
import os
import re
import struct
import subprocess
import tempfile
import uuid
from pathlib import Path

from tools import volume
from tools.output import write_if_changed

CAPSULE_GUID = uuid.UUID("4a3ca68b-7723-48fb-803d-578cc1fec44d")
HEADER = struct.Struct("<16sIIIH")
SIGNATURE = struct.Struct("<IH")
SIGNATURE_MAGIC = 0x47495342
CAPSULE_FLAGS = 0x00050000  # persist across reset, initiate reset
IMAGE_ALIGNMENT = 16

FILE_VOLUME_IMAGE = 0x0B
SECTION_COMPRESSION = 0x01
SECTION_VOLUME_IMAGE = 0x17
NOT_COMPRESSED = 0
STANDARD_COMPRESSED = 1
LZMA_COMPRESSED = 2  # anything but standard compression is LZMA, with the 13-byte header of the old .lzma files


def key_path(setting):
    if setting == "none":
        return None
    if setting != "development":
        return Path(setting)
    cache = Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache")
    path = cache / "brix-setup" / "keys" / "development.pem"
    if not path.exists():
        make_key_once(path)
    return path


def make_key_once(path):
    """Makes the key pair at `path` unless another build does so first. Two first builds can run at once (two clones
    share the cache): each makes its own key under a name of its own, and only one of them can give it the shared
    name, which never changes afterwards. The other takes that key, so every firmware embeds the key that signs."""
    path.parent.mkdir(parents=True, exist_ok=True)
    handle, made = tempfile.mkstemp(dir=path.parent, prefix=".development.", suffix=".pem")
    os.close(handle)
    made = Path(made)
    try:
        made.chmod(0o600)
        openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", made)
        try:
            os.link(made, path)  # fails when the name is taken: never replaces a key that may be embedded already
        except FileExistsError:
            pass
    finally:
        made.unlink()


def openssl(*arguments, data=None):
    return subprocess.run(["openssl", *map(str, arguments)], input=data, capture_output=True, check=True).stdout


def public_der(private):
    return openssl("pkey", "-in", private, "-pubout", "-outform", "DER")


def sign(private, data):
    return openssl("dgst", "-sha256", "-sign", private, data=data)


def verify(public, data, signature):
    """Whether `signature` over `data` holds for the DER public key."""
    with tempfile.TemporaryDirectory() as folder:
        (Path(folder) / "key.der").write_bytes(public)
        (Path(folder) / "signature").write_bytes(signature)
        result = subprocess.run(["openssl", "dgst", "-sha256", "-verify", Path(folder) / "key.der", "-keyform", "DER",
                                 "-signature", Path(folder) / "signature"], input=data, capture_output=True)
        return result.returncode == 0


def embedded_key(header):
    """The public key that a header made by `key` gives the firmware."""
    text = Path(header).read_text()
    match = re.search(r"kUpdatePublicKeyDer\{([^}]*)\}", text)
    if not match:
        raise ValueError(f"{header} holds no public key")
    return bytes(int(value, 16) for value in re.findall(r"0x([0-9A-Fa-f]{2})", match.group(1)))


def check_signed_by(made, public):
    """Refuses an update image that the firmware, whose public key is `public`, would refuse as not its own."""
    if not public:
        return  # such a firmware takes unsigned images
    _, _, _, _, offset = HEADER.unpack_from(made)
    magic, size = SIGNATURE.unpack_from(made, HEADER.size)
    signature = made[HEADER.size + SIGNATURE.size:][:size]
    if magic != SIGNATURE_MAGIC or not verify(public, made[:HEADER.size] + made[offset:], signature):
        raise SystemExit("The key that signs the update image is not the one built into the firmware: the firmware "
                         "would refuse every image it is given. Build again from a clean build folder.")


def byte_array(name, data):
    body = ", ".join(f"0x{byte:02X}" for byte in data)
    return f"inline constexpr std::array<uint8_t, {len(data)}> {name}{{{body}}};\n"


def key_header(setting):
    private = key_path(setting)
    key = public_der(private) if private else b""
    what = "none: unsigned images are taken" if not private else f"the {setting} key"
    return (f"// Generated by tools/capsule.py: {what}. Do not edit.\n#pragma once\n\n#include <array>\n#include <cstdint>\n\n"
            + byte_array("kUpdatePublicKeyDer", key))


def test_key(header, pem):
    """A key pair of no worth for host tests: the PEM, and a header with both halves as DER."""
    made = pem.with_suffix(".new")
    openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", made)
    der = openssl("pkey", "-in", made, "-outform", "DER")
    public = openssl("pkey", "-in", made, "-pubout", "-outform", "DER")
    write_if_changed(header, "// Generated by tools/capsule.py for the host tests: a key of no worth. Do not edit.\n"
                     "#pragma once\n\n#include <array>\n#include <cstdint>\n\n"
                     + byte_array("kTestSigningKeyDer", der) + byte_array("kTestPublicKeyDer", public))
    made.rename(pem)


class Bits:
    """Bits written from the most significant one on, as the standard compression's decoders read them."""

    def __init__(self):
        self.out, self.value, self.count = bytearray(), 0, 0

    def put(self, value, width):
        self.value, self.count = (self.value << width) | value, self.count + width
        while self.count >= 8:
            self.count -= 8
            self.out.append((self.value >> self.count) & 0xFF)
        self.value &= (1 << self.count) - 1

    def bytes(self):
        return bytes(self.out) + (bytes([(self.value << (8 - self.count)) & 0xFF]) if self.count else b"")


def standard_compress(data):
    """The standard compression of firmware volumes in its simplest valid form: every byte a literal of eight bits.
    Each block says that all code-length codes stand for length 8, that the 256 literals have that length and the
    match lengths none, and that no position code is used; a literal's code is then the byte itself."""
    bits = Bits()
    for start in range(0, len(data), 0xFFFF):
        block = data[start:start + 0xFFFF]
        bits.put(len(block), 16)
        bits.put(0, 5)  # one code-length code, read without bits:
        bits.put(8 + 2, 5)  # length 8
        bits.put(256, 9)  # lengths for the literals only
        bits.put(0, 4)  # one position code, read without bits:
        bits.put(0, 4)
        for byte in block:
            bits.put(byte, 8)
    stream = bits.bytes()
    return struct.pack("<II", len(stream), len(data)) + stream


def compression_section(data, compression):
    if compression == "standard":
        packed, kind = standard_compress(data), STANDARD_COMPRESSED
    elif compression == "lzma":
        packed = lzma.compress(data, format=lzma.FORMAT_ALONE, filters=[{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 20}])
        # The old format leaves the size unknown when it streams; say it.
        packed = packed[:5] + struct.pack("<Q", len(data)) + packed[13:]
        kind = LZMA_COMPRESSED
    else:
        packed, kind = data, NOT_COMPRESSED
    body = struct.pack("<IB", len(data), kind) + packed
    return section(SECTION_COMPRESSION, body)


def section(kind, body):
    size = 4 + len(body)
    if size < 0xFFFFFF:
        return volume.size24(size) + bytes([kind]) + body
    return b"\xff\xff\xff" + bytes([kind]) + struct.pack("<I", size + 4) + body


def nested(image, compression):
    """A volume that holds `image` as a volume image file, its section compressed or stored."""
    inner = compression_section(section(SECTION_VOLUME_IMAGE, image), compression)
    name = uuid.uuid5(uuid.NAMESPACE_OID, "brix nested volume " + compression)
    return volume.firmware_volume([volume.firmware_file(name, FILE_VOLUME_IMAGE, [inner])])


def align(size):
    return -(-size // IMAGE_ALIGNMENT) * IMAGE_ALIGNMENT


def capsule(image, private):
    # Room for the signature of a key of up to 4096 bits.
    offset = align(HEADER.size + (SIGNATURE.size + 512 if private else 0))
    header = HEADER.pack(CAPSULE_GUID.bytes_le, offset, CAPSULE_FLAGS, offset + len(image), offset)
    gap = b""
    if private:
        signature = sign(private, header + image)
        gap = SIGNATURE.pack(SIGNATURE_MAGIC, len(signature)) + signature
    if len(gap) > offset - HEADER.size:
        raise ValueError("the signature does not fit in front of the image")
    return header + gap.ljust(offset - HEADER.size, b"\0") + image


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    key = commands.add_parser("key")
    key.add_argument("setting")
    key.add_argument("header", type=Path)
    testing = commands.add_parser("test-key")
    testing.add_argument("header", type=Path)
    testing.add_argument("pem", type=Path)
    build = commands.add_parser("build")
    build.add_argument("volume", type=Path)
    build.add_argument("output", type=Path)
    build.add_argument("--key", default="development", help="as SETTING above")
    build.add_argument("--nest", choices=["plain", "stored", "standard", "lzma"], default="plain",
                       help="put the volume into another one, as it stands or compressed")
    build.add_argument("--bare", action="store_true", help="no capsule header, and so no signature")
    build.add_argument("--embedded", type=Path, help="the key header of the firmware in the volume: the image must "
                       "carry a signature that its key verifies")
    arguments = parser.parse_args()

    if arguments.command == "key":
        write_if_changed(arguments.header, key_header(arguments.setting))
    elif arguments.command == "test-key":
        if not arguments.header.exists() or not arguments.pem.exists():
            test_key(arguments.header, arguments.pem)
    else:
        image = arguments.volume.read_bytes()
        if arguments.nest != "plain":
            image = nested(image, arguments.nest)
        output = image if arguments.bare else capsule(image, key_path(arguments.key))
        if arguments.embedded and not arguments.bare:
            check_signed_by(output, embedded_key(arguments.embedded))
        write_if_changed(arguments.output, output)


if __name__ == "__main__":
    main()
