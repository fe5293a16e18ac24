// The share of a core that a page's renderer spends over a few seconds (the
// browser test's and measure-page's idle figure).
export async function cpuShare(page, seconds) {
  const client = await page.createCDPSession();
  await client.send('Performance.enable');
  const metric = async () => Object.fromEntries((await client.send('Performance.getMetrics')).metrics
    .map((m) => [m.name, m.value]));
  const a = await metric();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const b = await metric();
  await client.detach();
  return (b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp);
}
