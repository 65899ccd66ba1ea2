// Applies the problem matchers of matcher.json to each line of output.txt, as a CI runner does,
// and prints FILE|LINE|COLUMN|SEVERITY of each annotation: a severity of "warning" in any case
// is a warning, any other an error.
const fs = require('fs');
const matchers = JSON.parse(fs.readFileSync('matcher.json', 'utf8')).problemMatcher;
for (const line of fs.readFileSync('output.txt', 'utf8').split('\n')) {
  for (const matcher of matchers) {
    const p = matcher.pattern[0];
    const m = new RegExp(p.regexp).exec(line);
    if (!m) continue;
    const severity = /^warning$/i.test(m[p.severity]) ? 'warning' : 'error';
    console.log([m[p.file], m[p.line], m[p.column] || 0, severity].join('|'));
  }
}
