// Checks glTF files with the Khronos glTF validator (npm gltf-validator).
//   node validate-gltf.js MODULES_DIR FILE...
// MODULES_DIR is the node_modules folder that holds gltf-validator. Prints
// one line per file and one per issue that is an error or a warning; exits 1
// when any file has an error, 2 when the validator cannot be loaded.
'use strict';
const fs = require('fs');
const path = require('path');

const [modules, ...files] = process.argv.slice(2);
let validator;
try {
  validator = require(path.resolve(modules, 'gltf-validator'));
} catch (e) {
  console.error('cannot load gltf-validator from ' + modules + ': ' + e.message);
  process.exit(2);
}

// External resources (buffers, images) are read beside the file, and only there.
function resources(file) {
  const folder = path.dirname(path.resolve(file));
  return (uri) => new Promise((resolve, reject) => {
    const wanted = path.resolve(folder, decodeURIComponent(uri));
    if (path.dirname(wanted) !== folder) {
      reject('not beside the file: ' + uri);
      return;
    }
    fs.readFile(wanted, (err, data) => (err ? reject(err.toString()) : resolve(data)));
  });
}

async function check(file) {
  const report = await validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 100,
    externalResourceFunction: resources(file),
  });
  const issues = report.issues;
  console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
  for (const m of issues.messages)
    if (m.severity <= 1) console.log(`  ${m.severity === 0 ? 'error' : 'warning'} ${m.code} ${m.pointer || ''}: ${m.message}`);
  return issues.numErrors === 0;
}

(async () => {
  let good = files.length > 0;
  for (const file of files) {
    try {
      if (!(await check(file))) good = false;
    } catch (e) {
      console.log(`${file}: cannot be validated: ${e}`);
      good = false;
    }
  }
  process.exit(good ? 0 : 1);
})();
