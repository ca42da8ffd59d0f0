// The built page on a local server (make serve-web; web/serve): node web/serve.mjs DIR PORT HOST
import { servePage } from './lib.mjs';

const [dir = 'build/web', port = '8765', host = '127.0.0.1'] = process.argv.slice(2);
const server = await servePage(dir, { host, port: Number(port), log: (line) => console.log(line) });
console.log(`serve-web: the game is at ${server.url} (Ctrl-C stops)`);
