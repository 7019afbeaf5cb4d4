"""The update image builder. Host tests and the end-to-end tests show that firmware takes what it makes."""

import lzma
import struct
import subprocess
import uuid

import pytest

from tools import capsule, volume


def small_volume():
    name = uuid.UUID("97af1d95-203c-42de-8d6b-d13eb7e5a55a")
    return volume.firmware_volume([volume.firmware_file(name, 7, [volume.section(0x10, b"MZ" + bytes(100))])])


def test_a_signed_capsule_carries_a_signature_over_all_but_its_gap(tmp_path):
    key = tmp_path / "key.pem"
    capsule.openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", key)
    image = small_volume()
    made = capsule.capsule(image, key)

    guid, header_size, _, total, offset = capsule.HEADER.unpack_from(made)
    assert uuid.UUID(bytes_le=guid) == capsule.CAPSULE_GUID
    assert header_size == offset and total == len(made) and made[offset:] == image and offset % 16 == 0
    magic, size = capsule.SIGNATURE.unpack_from(made, capsule.HEADER.size)
    assert magic == capsule.SIGNATURE_MAGIC
    signature = made[capsule.HEADER.size + capsule.SIGNATURE.size:][:size]
    (tmp_path / "signature").write_bytes(signature)
    (tmp_path / "public.pem").write_bytes(capsule.openssl("pkey", "-in", key, "-pubout"))
    signed = made[:capsule.HEADER.size] + image
    subprocess.run(["openssl", "dgst", "-sha256", "-verify", tmp_path / "public.pem", "-signature",
                    tmp_path / "signature"], input=signed, check=True, capture_output=True)

    unsigned = capsule.capsule(image, None)
    assert struct.unpack_from("<H", unsigned, 28)[0] == 32 and unsigned[32:] == image


def test_a_nested_volume_holds_the_image_stored_or_compressed():
    image = small_volume()
    for kind, compression in (("stored", capsule.NOT_COMPRESSED), ("lzma", capsule.LZMA_COMPRESSED)):
        outer = capsule.nested(image, kind)
        assert outer[40:44] == b"_FVH"
        file_start = 72
        assert outer[file_start + 18] == capsule.FILE_VOLUME_IMAGE
        section = outer[file_start + 24:]
        assert section[3] == capsule.SECTION_COMPRESSION
        expanded, stored_type = struct.unpack_from("<IB", section, 4)
        assert stored_type == compression
        data = section[9:9 + int.from_bytes(section[:3], "little") - 9]
        inner = lzma.decompress(data, format=lzma.FORMAT_ALONE) if kind == "lzma" else data
        assert len(inner) == expanded and inner[3] == capsule.SECTION_VOLUME_IMAGE and inner[4:] == image


def test_the_development_key_is_made_once_when_two_builds_make_it_at_once(tmp_path, monkeypatch):
    """Both builds found no key and make one; the other build names its key first, while this one makes its own."""
    path = tmp_path / "keys/development.pem"
    made_by_openssl = capsule.openssl

    def other_build_first(*arguments, data=None):
        if arguments[0] == "genpkey" and not path.exists():
            path.parent.mkdir(parents=True, exist_ok=True)
            made_by_openssl(*arguments[:-1], path)
        return made_by_openssl(*arguments, data=data)

    monkeypatch.setattr(capsule, "openssl", other_build_first)
    capsule.make_key_once(path)
    winner = path.read_bytes()
    capsule.make_key_once(path)  # a third that also looked before the name was taken
    assert path.read_bytes() == winner
    assert [entry.name for entry in path.parent.iterdir()] == ["development.pem"]
    monkeypatch.setenv("XDG_CACHE_HOME", str(tmp_path / "cache"))
    made = capsule.key_path("development")
    assert made.read_bytes().startswith(b"-----BEGIN PRIVATE KEY-----") and made.stat().st_mode & 0o077 == 0


def test_the_build_refuses_an_image_that_the_firmwares_key_would_refuse(tmp_path):
    keys = []
    for name in ("signing", "other"):
        key = tmp_path / f"{name}.pem"
        capsule.openssl("genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", key)
        header = tmp_path / f"{name}.h"
        header.write_text(capsule.key_header(str(key)))
        keys.append((key, header))
    (signing, signing_header), (_, other_header) = keys
    unsigned_header = tmp_path / "none.h"
    unsigned_header.write_text(capsule.key_header("none"))
    made = capsule.capsule(small_volume(), signing)

    capsule.check_signed_by(made, capsule.embedded_key(signing_header))
    capsule.check_signed_by(made, capsule.embedded_key(unsigned_header))
    for refused in (made, capsule.capsule(small_volume(), None)):
        with pytest.raises(SystemExit, match="not the one built into the firmware"):
            capsule.check_signed_by(refused, capsule.embedded_key(other_header))
