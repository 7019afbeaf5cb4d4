"""Answers HTTP/1.1 GETs on stdin and stdout from the files of a folder: what QEMU forwards the guest's connection to."""

import sys
from pathlib import Path


def main(folder):
    root = Path(folder).resolve()
    stream_in, stream_out = sys.stdin.buffer, sys.stdout.buffer
    while True:
        request = b""
        while not request.endswith(b"\r\n\r\n"):
            byte = stream_in.read(1)
            if not byte:
                return
            request += byte
        path = request.split(b" ")[1].decode()
        (root / "requests.log").open("a").write(request.split(b"\r\n")[0].decode() + "\n")
        file = (root / path.lstrip("/")).resolve()
        if file.is_relative_to(root) and file.is_file():
            body = file.read_bytes()
            stream_out.write(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % len(body) + body)
        else:
            stream_out.write(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n")
        stream_out.flush()


if __name__ == "__main__":
    main(sys.argv[1])
