"""The orvane module from a plain python3 process: the Cornell box solved in
few steps, rendered small, baked, its solution saved and loaded back in a
new session; settings by the command line's names; errors as exceptions
with the program's messages; the script commands with their
argument-count error."""

import json
import os
import shutil
import signal
import struct
import tempfile
import unittest

import orvane

STEPS = 25


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    return struct.unpack(">II", head[16:24])


def glb_json(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, version, length = struct.unpack("<4sII", data[:12])
    assert magic == b"glTF" and version == 2 and length == len(data), "not a whole glTF binary"
    chunk_length, chunk_type = struct.unpack("<II", data[12:20])
    assert chunk_type == 0x4E4F534A, "the first chunk is not JSON"
    return json.loads(data[20:20 + chunk_length])


class Pipeline(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvane-py-")
        self.assertEqual(orvane.load_scene(), "Cornell box")
        orvane.set("steps", STEPS)
        orvane.set("completion", 99.5)

    def tearDown(self):
        orvane.close()
        orvane.set("steps", 1000)
        shutil.rmtree(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def test_solve_render_bake_save_and_load_back(self):
        solution = self.path("box.orv")
        orvane.solve(save=solution)
        solved = orvane.vertex_exitance()
        self.assertGreater(len(solved), 100)
        self.assertGreater(sum(r + g + b for r, g, b in solved), 0.0)
        self.assertIn("Steps:\t\t\t%d (Out Of %d)" % (STEPS, STEPS), orvane.log())

        image = self.path("box.png")
        orvane.render(image, width=40, height=30, antialias="none")
        self.assertEqual(png_size(image), (40, 30))

        # A new session over the same scene reads the same light back; the
        # settings stay.
        orvane.load_scene()
        orvane.load_solution(solution)
        self.assertEqual(orvane.vertex_exitance(), solved)
        orvane.solve()
        self.assertIn("Steps:\t\t\t%d (Out Of %d)" % (STEPS, STEPS), orvane.log())

        baked = self.path("box.glb")
        orvane.bake(baked, exposure=2.0)
        document = glb_json(baked)
        self.assertTrue(any("COLOR_0" in p["attributes"] for m in document["meshes"] for p in m["primitives"]))

    def test_script_commands_act_on_the_session_and_refuse_arguments(self):
        orvane.solve()
        self.assertGreater(len(orvane.vertex_exitance()), 0)
        with self.assertRaises(TypeError) as caught:
            orvane.orvaneReset(1)
        self.assertEqual(str(caught.exception), "orvaneReset wanted 0 arguments, got 1")
        with self.assertRaises(TypeError):
            orvane.orvaneSystemLog(key=3)
        self.assertGreater(len(orvane.vertex_exitance()), 0)

        saved = self.path("chosen.orv")
        light = orvane.vertex_exitance()
        orvane.choose_files([saved, saved])
        self.assertEqual(orvane.orvaneSaveSolution(), 0.0)
        self.assertTrue(os.path.isfile(saved))
        self.assertEqual(orvane.orvaneReset(), 0.0)
        self.assertEqual(orvane.vertex_exitance(), [])
        self.assertEqual(orvane.orvaneLoadSolution(), 0.0)
        self.assertEqual(orvane.vertex_exitance(), light)
        # The answers are used up: the dialog is cancelled, nothing changes.
        self.assertEqual(orvane.orvaneLoadSolution(), 0.0)
        self.assertEqual(orvane.vertex_exitance(), light)

        self.assertEqual(orvane.orvaneResetKeepMesh(), 0.0)
        self.assertEqual(len(orvane.vertex_exitance()), len(light))
        self.assertTrue(all(c == (0.0, 0.0, 0.0) for c in orvane.vertex_exitance()))
        # Rendering after the reset calculates again.
        image = self.path("again.png")
        orvane.render(image, width=16, height=16)
        self.assertGreater(sum(r + g + b for r, g, b in orvane.vertex_exitance()), 0.0)

    def test_frames_render_the_fly_through_and_resume(self):
        orvane.render(self.path("f_##.png"), frames=(0, 6, 3), width=24, height=24, antialias="none")
        self.assertEqual(sorted(os.listdir(self.folder)), ["f_00.png", "f_03.png", "f_06.png"])
        with open(self.path("f_03.png"), "rb") as f:
            middle = f.read()
        os.remove(self.path("f_03.png"))
        orvane.render(self.path("f_##.png"), frames=(0, 6, 3), resume=True, width=24, height=24, antialias="none")
        with open(self.path("f_03.png"), "rb") as f:
            self.assertEqual(f.read(), middle)

    def test_bad_settings_and_outputs_raise_the_programs_messages(self):
        cases = [
            (lambda: orvane.set("completion", 150), "--completion: must be from 0 to 100"),
            (lambda: orvane.set("steps", "many"), "--steps: 'many' is not a whole number"),
            (lambda: orvane.set("colour", 1), "unknown setting 'colour'"),
            (lambda: orvane.set("meshing", 1), "setting 'meshing' is a switch: give True or False"),
            (lambda: orvane.set("steps", True), "setting 'steps' takes a value, not True or False"),
            (lambda: orvane.render(self.path("x.bmp")), "unknown image format"),
            (lambda: orvane.render(self.path("x.png"), width=0), "--width"),
            (lambda: orvane.render(self.path("x.png"), camera="Nobody"), "no camera named 'Nobody'"),
            (lambda: orvane.bake(self.path("x.obj")), "unknown format for vertex colours"),
            (lambda: orvane.bake(self.path("x.glb"), exposure=0), "--exposure"),
            (lambda: orvane.save_solution(self.path("x.txt")), "unknown solution format"),
            (lambda: orvane.load_solution(self.path("missing.orv")), "no such file"),
            (lambda: orvane.save_solution(self.path("no/folder.orv")), "no folder"),
            (lambda: orvane.load_preset("Nothing Like It"), "no preset named 'Nothing Like It'"),
            (lambda: orvane.render(self.path("f.png"), frames=(0, 3)), "has no run of #"),
            (lambda: orvane.render(self.path("f_#.png"), frames=(3, 0)), "the last frame comes before the first"),
            (lambda: orvane.render(self.path("f_#.png"), frames=(0, 3, 0)), "the step must be 1 or more"),
            (lambda: orvane.render(self.path("f_#.png"), frames=(0, 500)), "outside the scene's animation range"),
            (lambda: orvane.render(self.path("f_#.png"), frames="0-3"), "frames must be (first, last)"),
            (lambda: orvane.render(self.path("f.png"), resume=True), "resume needs frames"),
        ]
        for call, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(ValueError) as caught:
                    call()
                self.assertIn(message, str(caught.exception))
                self.assertNotIn("\n", str(caught.exception))
        self.assertEqual(os.listdir(self.folder), [])

    def test_a_failed_calculation_raises_runtime_error_and_a_folder_is_never_replaced(self):
        orvane.set("steps", 1)
        with self.assertRaises(RuntimeError) as caught:
            orvane.solve()
        self.assertIn("--steps must be 2 or more", str(caught.exception))
        os.mkdir(self.path("dir.orv"))
        orvane.set("steps", 5)
        with self.assertRaises(ValueError):
            orvane.solve(save=self.path("dir.orv"))
        self.assertTrue(os.path.isdir(self.path("dir.orv")))

    def test_without_a_scene_every_operation_says_so(self):
        orvane.close()
        for call in (orvane.solve, orvane.log, lambda: orvane.render(self.path("x.png"))):
            with self.assertRaises(RuntimeError) as caught:
                call()
            self.assertEqual(str(caught.exception), "no scene loaded: call load_scene first")

    def test_ctrl_c_is_pythons_again_once_the_session_ends(self):
        orvane.close()
        with self.assertRaises(KeyboardInterrupt):
            os.kill(os.getpid(), signal.SIGINT)
            signal.sigtimedwait([], 0.1) if hasattr(signal, "sigtimedwait") else None
            for _ in range(1000):
                pass


if __name__ == "__main__":
    unittest.main()
