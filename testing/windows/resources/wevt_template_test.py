#!/usr/bin/env python3
"""The compiled instrumentation manifest of the ETW provider, read back
with wevt_decoder.py: as etw_resources.py writes it from each driver's
manifest, and (given a DLL and windres) as the DLL carries it.

usage: wevt_template_test.py [--dll DLL --windres WINDRES --arch 64|32]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)
import wevt_decoder  # noqa: E402

# What an event consumer must find in each driver's provider.
PROVIDERS = {
    "64": ("880BD13D-2842-4A8E-99F8-9F6413CCB987", "DocODBC64"),
    "32": ("EEE3D7F3-FF2D-4A7B-A296-5C9AA69E997B", "DocODBC32"),
}
LEVELS = {1: ("win:Critical", 0x50000001), 2: ("win:Error", 0x50000002),
          3: ("win:Warning", 0x50000003), 4: ("win:Informational", 0x50000004)}
# event id: level
EVENTS = {0: 4, 1: 2, 2: 1, 3: 3}
CHANNEL_KEYWORD = 0x8000000000000000
TEMPLATE_XML = '<EventData><Data Name="message">%1</Data></EventData>'
UNICODE_STRING, XS_STRING = 0x01, 0x01

def compile_manifest(arch, directory):
    """The blob etw_resources.py writes for a driver, as the build runs it."""
    manifest = os.path.join(ROOT, "resources", "windows", "DocODBC_tv%s.man" % arch)
    paths = [os.path.join(directory, name) for name in ("messages.bin", "template.bin", "etw.rc")]
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "windows", "etw_resources.py"), manifest] + paths,
                   check=True)
    with open(paths[1], "rb") as blob:
        return blob.read()


class CompiledManifest(unittest.TestCase):

    def check_provider(self, arch, blob):
        guid, channel = PROVIDERS[arch]
        providers = wevt_decoder.decode(blob)
        self.assertEqual([uuid.UUID(guid)], list(providers))
        provider = providers[uuid.UUID(guid)]
        self.assertEqual(0xFFFFFFFF, provider["message"])
        self.assertEqual({16: channel}, {key: value["name"] for key, value in provider["channels"].items()})
        self.assertEqual(LEVELS, {key: (value["name"], value["message"]) for key, value in provider["levels"].items()})
        self.assertEqual({0: "win:Info"}, {key: value["name"] for key, value in provider["opcodes"].items()})
        self.assertEqual(1, len(provider["templates"]))
        found = {}
        for event in provider["events"]:
            with self.subTest(arch=arch, event=event["id"]):
                self.assertEqual((0, 16, 0, 0, CHANNEL_KEYWORD, 0xB0000000 + event["id"]),
                                 (event["version"], event["channel"], event["opcode"], event["task"],
                                  event["keywords"], event["message"]))
                self.assertIsNotNone(event["template"])
                self.assertEqual(TEMPLATE_XML, event["template"]["xml"])
                self.assertEqual([("message", UNICODE_STRING, XS_STRING)], event["template"]["fields"])
                found[event["id"]] = event["level"]
        self.assertEqual(EVENTS, found)
        return provider

    def test_each_driver_manifest_compiles_to_its_provider(self):
        with tempfile.TemporaryDirectory() as directory:
            templates = {}
            for arch in PROVIDERS:
                templates[arch] = self.check_provider(arch, compile_manifest(arch, directory))["templates"]
            # The template's identifier is the same at every build, and its
            # own in each driver.
            again = wevt_decoder.decode(compile_manifest("64", directory))
            self.assertEqual([template["guid"] for template in templates["64"].values()],
                             [template["guid"] for template in
                              again[uuid.UUID(PROVIDERS["64"][0])]["templates"].values()])
            self.assertNotEqual([template["guid"] for template in templates["64"].values()],
                                [template["guid"] for template in templates["32"].values()])

    def test_the_decoder_refuses_a_damaged_blob(self):
        with tempfile.TemporaryDirectory() as directory:
            blob = compile_manifest("64", directory)
        crim_size = int.from_bytes(blob[4:8], "little")
        provider = int.from_bytes(blob[32:36], "little")
        template = blob.index(b"TEMP")
        fragment = template + 40
        damages = {
            "cut short": blob[:-8],
            "size of the header": blob[:4] + (crim_size + 4).to_bytes(4, "little") + blob[8:],
            "provider offset beyond the blob": blob[:32] + (len(blob) + 16).to_bytes(4, "little") + blob[36:],
            "signature of the provider": blob[:provider] + b"WEVX" + blob[provider + 4:],
            "fragment header": blob[:fragment] + b"\x0f\x02" + blob[fragment + 2:],
            "element name hash": blob[:fragment + 11] + b"\0\0" + blob[fragment + 13:],
        }
        for damage, data in damages.items():
            with self.subTest(damage=damage):
                with self.assertRaises(wevt_decoder.DecodeError):
                    wevt_decoder.decode(data)

    def test_the_dll_carries_the_compiled_manifest_as_resource_one(self):
        if not os.environ.get("WEVT_TEST_DLL"):
            self.skipTest("no DLL given")
        arch = os.environ["WEVT_TEST_ARCH"]
        with tempfile.TemporaryDirectory() as directory:
            res = os.path.join(directory, "driver.res")
            subprocess.run([os.environ["WEVT_TEST_WINDRES"], "-i", os.environ["WEVT_TEST_DLL"], "-J", "coff",
                            "-O", "res", "-o", res], check=True)
            with open(res, "rb") as data:
                resources = wevt_decoder.res_resources(data.read())
            self.assertIn(("WEVT_TEMPLATE", 1), resources)
            self.assertIn((11, 1), resources)  # the message table beside it
            self.check_provider(arch, resources[("WEVT_TEMPLATE", 1)])
            self.assertEqual(compile_manifest(arch, directory), resources[("WEVT_TEMPLATE", 1)])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--dll")
    parser.add_argument("--windres")
    parser.add_argument("--arch", choices=sorted(PROVIDERS))
    options, rest = parser.parse_known_args()
    if options.dll:
        os.environ.update(WEVT_TEST_DLL=options.dll, WEVT_TEST_WINDRES=options.windres, WEVT_TEST_ARCH=options.arch)
    unittest.main(argv=[sys.argv[0]] + rest)
