"""A client for QEMU's machine protocol."""

import json
import socket


class Qmp:
    def __init__(self, path):
        connection = socket.socket(socket.AF_UNIX)
        with connection:
            connection.connect(str(path))
            self._stream = connection.makefile("rw")
        self.events = []
        self._stream.readline()  # The greeting.
        self.call("qmp_capabilities")

    def call(self, command, **arguments):
        """Returns the command's result. Events that arrive meanwhile are added to `events`."""
        self._stream.write(json.dumps({"execute": command, "arguments": arguments}) + "\n")
        self._stream.flush()
        for line in self._stream:
            message = json.loads(line)
            if "error" in message:
                raise RuntimeError(f"{command}: {message['error']['desc']}")
            if "return" in message:
                return message["return"]
            if "event" in message:  # anything else, such as a greeting read late, is no answer
                self.events.append(message["event"])
        raise ConnectionError(f"QEMU ended during {command}")
