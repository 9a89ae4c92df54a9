#!/usr/bin/env python3
"""The layer check on a copy of the tree with one planted file each time."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECK = os.path.join(ROOT, "cmake", "check_layers.py")
FOLDERS = ("source", "host", "platform", "shell", "apps", "tools", "cmake")


def copy_tree(target):
    keep = shutil.ignore_patterns("node_modules", "*.png", "*.jpg", "*.exr", "*.hdr", "*.glb", "*.bin")
    for folder in FOLDERS:
        shutil.copytree(os.path.join(ROOT, folder), os.path.join(target, folder), ignore=keep)


class LayerCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pristine = tempfile.mkdtemp(prefix="orv_layers_")
        copy_tree(cls.pristine)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.pristine)

    def setUp(self):
        self.root = os.path.join(tempfile.mkdtemp(prefix="orv_layers_case_"), "tree")
        shutil.copytree(self.pristine, self.root, symlinks=True)

    def tearDown(self):
        shutil.rmtree(os.path.dirname(self.root))

    def run_check(self):
        table = os.path.join(self.root, "cmake", "layers.txt")
        done = subprocess.run([sys.executable, CHECK, self.root, table], capture_output=True, text=True)
        return done.returncode, done.stderr

    def plant(self, path, text):
        with open(os.path.join(self.root, path), "w", encoding="utf-8") as planted:
            planted.write(text)

    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_an_include_against_the_layers_fails_naming_file_and_line(self):
        cases = [
            ("source/foundation/ORV_Planted.cpp", '#include "modules/ORV_Module.h"', "foundation", "modules/ORV_Module.h"),
            ("source/environment/ORV_Planted.h", '#include "system/ORV_System.h"', "environment", "system/ORV_System.h"),
            ("source/modules/ORV_Planted.cpp", '#include "../MAXSystem/ORV_ObjectRef.h"', "modules",
             "../MAXSystem/ORV_ObjectRef.h"),
            ("source/foundation/ORV_Planted.cpp", '#include "host/Mesh.h"', "foundation", "host/Mesh.h"),
            ("host/Planted.cpp", '#include "foundation/ORV_Vector3.h"', "host", "foundation/ORV_Vector3.h"),
            ("platform/Planted.cpp", '#  include "host/Point3.h"', "platform", "host/Point3.h"),
            ("tools/pathtracer/Planted.cpp", '#include "system/ORV_System.h"', "tools", "system/ORV_System.h"),
            ("shell/Planted.cpp", '#include "apps/orvane/ORV_AppOptions.h"', "shell", "apps/orvane/ORV_AppOptions.h"),
        ]
        for path, include, layer, header in cases:
            with self.subTest(path=path, include=include):
                self.plant(path, "// planted\n\n" + include + "\n")
                code, errors = self.run_check()
                os.remove(os.path.join(self.root, path))
                self.assertEqual(code, 1, errors)
                self.assertIn(f"{path}:3: {layer} may not include {header}", errors)
                self.assertEqual(errors.count("may not include"), 1, errors)

    def test_includes_the_layers_allow_pass(self):
        cases = [
            ("source/foundation/ORV_Planted.cpp", '#include "host/Point3.h"\n#include "foundation/ORV_Table.h"'),
            ("source/environment/ORV_Planted.cpp", '#include "ORV_Patch.h"\n#include "foundation/ORV_Color3.h"'),
            ("source/MAXSystem/ORV_Planted.cpp", '#include "host/Mesh.h"\n#include "modules/ORV_Module.h"'),
            ("apps/orvane/Planted.cpp", '#include "MAXSystem/ORV_Renderer.h"\n#include <vector>'),
            ("source/files/ORV_Planted.cpp", '#include "no/such/header.h"'),
        ]
        for path, includes in cases:
            with self.subTest(path=path):
                self.plant(path, includes + "\n")
                result = self.run_check()
                os.remove(os.path.join(self.root, path))
                self.assertEqual(result, (0, ""))

    def test_a_missing_table_is_a_clear_error(self):
        table = os.path.join(self.root, "cmake", "no-such-table.txt")
        done = subprocess.run([sys.executable, CHECK, self.root, table], capture_output=True, text=True)
        self.assertEqual(done.returncode, 2)
        self.assertIn("no-such-table.txt", done.stderr)
        self.assertNotIn("Traceback", done.stderr)

    def test_an_unreadable_table_line_is_refused(self):
        with open(os.path.join(self.root, "cmake", "layers.txt"), "a", encoding="utf-8") as table:
            table.write("layer broken\n")
        code, errors = self.run_check()
        self.assertNotEqual(code, 0)
        self.assertIn("cannot read 'layer broken'", errors)


if __name__ == "__main__":
    unittest.main()
