-- data seed: 5
-- pass-down: on
-- replay with: randsql.py --replay FILE
-- query seed: 5001257
-- failure: internal HY000 3035
-- an internal error reached the application: HY000: [HY000] [Tolva][Support] (3035) Invalid operation SatisfyWith (ETree/ETDataRequest, line 198). (3035) (SQLExecDirectW)
-- original: WITH w1 AS (SELECT COUNT('cab') AS c0, AVG(t3."d") AS c1, AVG(t3."_id") AS c2 FROM "rq_r_tags" AS t2 RIGHT JOIN "rq_q" AS t3 ON (t2."_id" = t3."n") EXCEPT SELECT DISTINCT t4."_id" AS c0, (t4."_id" * t4."_id") AS c1, t4."_id" AS c2 FROM "rq_q" AS t4 WHERE (t4."s" NOT LIKE 'a%') GROUP BY t4."_id") SELECT 'c' AS c0, (d5."c0" + d5."c0") AS c1 FROM (WITH w6 AS (SELECT DISTINCT '' AS c0, MAX('ab') AS c1, t7."c1" AS c2 FROM w1 AS t7 WHERE (t7."c0" >= t7."c0") GROUP BY t7."c1" HAVING (MAX('b') = 'cab')) SELECT AVG(t9."c1") AS c0, t9."c0" AS c1 FROM w1 AS t8 CROSS JOIN w1 AS t9 WHERE (-3 > t9."c0") GROUP BY t9."c2", t9."c0") AS d5 INTERSECT SELECT MIN(d10."c0") AS c0, 7.50 AS c1 FROM (SELECT 'c' AS c0 FROM w1 AS t11 JOIN w1 AS t12 ON (t11."c0" = t12."c1")) AS d10 WHERE (11 <> (SELECT COUNT((- 11)) AS c0 FROM w1 AS t13 WHERE (t13."c0" >= t13."c0"))) GROUP BY d10."c0"
-- @name: randsql_5_5001257
-- @unordered
WITH w1 AS (SELECT COUNT('cab') AS c0, 1.5 AS c1, 1.5 AS c2 FROM "rq_r_tags" AS t2 EXCEPT SELECT DISTINCT t4."_id" AS c0, 1.5 AS c1, t4."_id" AS c2 FROM "rq_q" AS t4 GROUP BY t4."_id") SELECT d10."c0" AS c0, 7.50 AS c1 FROM (SELECT 'c' AS c0 FROM w1 AS t11) AS d10 WHERE (11 <> (SELECT 11 AS c0 FROM w1 AS t13 WHERE (t13."c0" >= t13."c0"))) GROUP BY d10."c0";
