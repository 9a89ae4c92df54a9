"""Checks of an installed tree: `cmake --install` of the build into a folder
outside it, then one check per run (each a CTest test):

  installed_tree.py install   BUILD SOURCE   the tree, in a fresh folder
  installed_tree.py consumer  BUILD SOURCE   a CMake project of a user's finds
                                             and links the engine, and solves
  installed_tree.py tutorials BUILD SOURCE   the installed program solves every
                                             installed tutorial with its presets
  installed_tree.py shell     BUILD SOURCE   the installed host loads the
                                             installed shell, and says so
                                             plainly when the shell is missing
  installed_tree.py python    BUILD SOURCE   the installed module finds the
                                             presets and the shell
  installed_tree.py setup     BUILD SOURCE   the setup program packed from the
                                             tree installs into a clean folder,
                                             and a host without a shell of its
                                             own solves a tutorial from there
  installed_tree.py remove    BUILD SOURCE   the folder, removed

The tree lies outside the build folder so that nothing of the build tree can
stand in for what the tree lacks, and every program runs without a named
installation (no ORVANE_HOME, a registry of its own that names none).
"""

import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile


def work_folder(build):
    tag = hashlib.md5(os.path.realpath(build).encode()).hexdigest()[:12]
    return os.path.join(tempfile.gettempdir(), "orvane-installed-" + tag)


def environment(work, **extra):
    env = dict(os.environ, ORVANE_REGISTRY=os.path.join(work, "registry"))
    env.pop("ORVANE_HOME", None)
    env.update(extra)
    return env


def run(command, work, env=None, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, timeout=240, cwd=work,
                            env=env or environment(work), **kwargs)
    if result.returncode != 0:
        sys.exit(f"failed ({result.returncode}): {' '.join(command)}\n{result.stdout}{result.stderr}")
    return result


def expect(condition, message):
    if not condition:
        sys.exit(message)


def install(build, _source, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    run(["cmake", "--install", build, "--prefix", os.path.join(work, "prefix")], work)
    prefix = os.path.join(work, "prefix")
    # Every folder the README's table of the installed tree names.
    for path in ["bin/orvane", "bin/orvane-preview", "bin/orvane-pack", "bin/orvane-setup", "lib/liborvane.so",
                 "lib/orvane/plugins/OrvTools.so", "include/orvane/system/ORV_System.h",
                 "include/orvane/host/Interface.h", "include/orvane/platform/Orv_Rand.h",
                 "lib/cmake/Orvane/OrvaneConfig.cmake", "lib/cmake/Orvane/OrvaneConfigVersion.cmake",
                 "share/orvane/orvane.cfg", "share/orvane/orvane-macros.json", "share/orvane/readme.txt",
                 "share/orvane/license.txt", "share/orvane/tutorials/cornell-box.orvscene",
                 "share/applications/orvane.desktop", "share/icons/hicolor/48x48/apps/orvane.png",
                 "share/icons/hicolor/128x128/apps/orvane.png", "share/icons/hicolor/256x256/apps/orvane.png",
                 "share/orvane/setup.dat", "share/doc/orvane/copyright"]:
        expect(os.path.isfile(os.path.join(prefix, path)), f"the installed tree lacks {path}")
    expect(glob.glob(os.path.join(prefix, "lib/python3/dist-packages/orvane*.so")), "the tree lacks the Python module")


def consumer(_build, source, work):
    prefix = os.path.join(work, "prefix")
    out = os.path.join(work, "consumer")
    shutil.rmtree(out, ignore_errors=True)
    run(["cmake", "-S", os.path.join(source, "tests/install/consumer"), "-B", out, "-DCMAKE_PREFIX_PATH=" + prefix],
        work)
    run(["cmake", "--build", out], work)
    result = run([os.path.join(out, "consumer"), os.path.join(prefix, "lib/orvane/plugins/OrvTools.so")], work)
    print(result.stdout, end="")
    expect("instances 8" in result.stdout, "the consumer did not solve the Cornell box's 8 objects")


def tutorials(_build, _source, work):
    prefix = os.path.join(work, "prefix")
    program = os.path.join(prefix, "bin/orvane")
    presets = run([program, "presets"], work)
    expect(presets.stdout.split() == ["Draft", "Medium", "Final"], "unexpected presets:\n" + presets.stdout)
    expect(os.path.join(prefix, "share/orvane/orvane.cfg") in presets.stderr,
           "the presets do not come from the installed tree:\n" + presets.stderr)
    scenes = sorted(glob.glob(os.path.join(prefix, "share/orvane/tutorials/*.orvscene")))
    expect(len(scenes) >= 2, "fewer than two tutorial scenes are installed")
    for scene in scenes:
        solution = os.path.join(work, os.path.basename(scene) + ".orv")
        run([program, "solve", scene, "--quiet", "--preset", "Draft", "--save", solution], work)
        expect(os.path.getsize(solution) > 0, f"no solution of {scene}")
        print(f"solved {os.path.basename(scene)}")


def tree_without_shell(work, name):
    """The installed program in a tree of its own (work/name) without the
    shell: a copy of the program, the libraries and the shared files linked."""
    prefix = os.path.join(work, "prefix")
    bare = os.path.join(work, name)
    shutil.rmtree(bare, ignore_errors=True)
    os.makedirs(os.path.join(bare, "bin"))
    os.makedirs(os.path.join(bare, "lib"))
    shutil.copy2(os.path.join(prefix, "bin/orvane"), os.path.join(bare, "bin"))
    for library in glob.glob(os.path.join(prefix, "lib/*.so")):
        os.symlink(library, os.path.join(bare, "lib", os.path.basename(library)))
    os.symlink(os.path.join(prefix, "share"), os.path.join(bare, "share"))
    return os.path.join(bare, "bin/orvane")


def shell(_build, _source, work):
    prefix = os.path.join(work, "prefix")
    scene = os.path.join(prefix, "share/orvane/tutorials/cornell-box.orvscene")
    image = os.path.join(work, "cornell.png")
    # Rendering needs the light and the renderer, which only the shell brings.
    run([os.path.join(prefix, "bin/orvane"), "render", scene, "--quiet", "--preset", "Draft", "--width", "64",
         "--height", "64", "-o", image], work)
    expect(os.path.getsize(image) > 0, "no image")
    bare = tree_without_shell(work, "shell-check")
    result = subprocess.run([bare, "solve", scene, "--quiet"], capture_output=True, text=True, timeout=60, cwd=work,
                            env=environment(work))
    expect(result.returncode == 1 and "cannot find the OrvTools plug-in" in result.stderr,
           f"a tree without the shell gave {result.returncode}:\n{result.stderr}")


def setup(_build, source, work):
    prefix = os.path.join(work, "prefix")
    program = os.path.join(work, "orvane-setup")
    host = os.path.join(work, "host")
    shutil.rmtree(host, ignore_errors=True)
    run([os.path.join(source, "tools/pack-setup.sh"), prefix, program], work)
    # The setup program uses the libraries of the tree it was packed from;
    # it registers the folder it installs into.
    registry = os.path.join(work, "setup-registry")
    if os.path.exists(registry):
        os.remove(registry)
    env = environment(work, ORVANE_REGISTRY=registry, LD_LIBRARY_PATH=os.path.join(prefix, "lib"))
    run([program, "--unattended", "--dest", host, "--accept-license"], work, env)
    for path in ["plugins/OrvTools.so", "liborvane.so", "plugcfg/orvane.cfg", "ui/macroscripts/orvane-macros.json",
                 "orvane/readme.txt", "orvane/license.txt", "orvane/tutorials/window-room.orvscene"]:
        expect(os.path.isfile(os.path.join(host, path)), f"the setup did not install {path}")
    # The host finds the registered installation: its shell and its presets.
    env = environment(work, ORVANE_REGISTRY=registry)
    bare = tree_without_shell(work, "setup-check")
    presets = run([bare, "presets"], work, env)
    expect(os.path.join(host, "plugcfg/orvane.cfg") in presets.stderr,
           "the presets do not come from the installation:\n" + presets.stderr)
    run([bare, "solve", os.path.join(host, "orvane/tutorials/window-room.orvscene"), "--quiet", "--preset", "Draft"],
        work, env)


def python(_build, _source, work):
    prefix = os.path.join(work, "prefix")
    modules = glob.glob(os.path.join(prefix, "lib/python3/dist-packages"))
    scene = os.path.join(prefix, "share/orvane/tutorials/window-room.orvscene")
    script = ("import orvane\n"
              f"orvane.load_scene({scene!r})\n"
              "orvane.load_preset('Draft')\n"
              "orvane.solve()\n"
              "print(orvane.__file__)\n")
    result = run([sys.executable, "-c", script], work, environment(work, PYTHONPATH=modules[0]))
    expect(result.stdout.strip().startswith(modules[0]), "python3 imported another module:\n" + result.stdout)


def remove(_build, _source, work):
    shutil.rmtree(work, ignore_errors=True)


def main():
    checks = {f.__name__: f for f in [install, consumer, tutorials, shell, python, setup, remove]}
    if len(sys.argv) != 4 or sys.argv[1] not in checks:
        sys.exit("usage: installed_tree.py " + "|".join(checks) + " BUILD SOURCE")
    build, source = sys.argv[2], sys.argv[3]
    checks[sys.argv[1]](build, source, work_folder(build))


if __name__ == "__main__":
    main()
