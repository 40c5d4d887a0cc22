// What a search costs, measured away from the page's own thread: the
// module of explore/cost.cpp (web/module/cost_web.cpp) runs here, so that a
// million lookups never hold the page up. Asked for { upTo }, it posts
// { header } (the CSV's first row), then for each container at each n
// { measuring: { container, n, done, total } } and the row measured,
// { row } (the same CSV row as map-explore --cost --csv writes), and last
// { finished }; or { error } with the reason.
import createCost from './map-cost.js';

self.addEventListener('message', async function ({ data }) {
  try {
    const cost = await createCost();
    const text = (pointer) => cost.UTF8ToString(pointer);
    const sizes = cost._costStart(data.upTo);
    const containers = Array.from({ length: cost._costContainerCount() },
                                  (_, index) => text(cost._costContainer(index)));
    self.postMessage({ header: text(cost._costHeader()) });
    const total = sizes * containers.length;
    for (let size = 0; size < sizes; size++) {
      for (let index = 0; index < containers.length; index++) {
        const done = size * containers.length + index;
        self.postMessage({ measuring: { container: containers[index], n: cost._costSize(size),
                                        done, total } });
        self.postMessage({ row: text(cost._costMeasure(index, size)) });
      }
    }
    self.postMessage({ finished: true });
  } catch (error) {
    console.warn(error);
    self.postMessage({ error: String(error?.message ?? error) });
  }
});
