-- data seed: 31
-- pass-down: on
-- replay with: randsql.py --replay FILE
-- query seed: 31001200
-- failure: crash
-- the driver's process died (exit code -6)
-- original: SELECT DISTINCT (CASE (SELECT COUNT(*) AS c0 FROM "rq_p" AS t2 JOIN "rq_q" AS t3 ON ((t2."_id" = t3."n") AND (-3 >= t2."_id")) WHERE (t1."k" = (? - 1))) WHEN 7 THEN MOD(ABS(t1."k"), (ABS(t1."n") + 1)) WHEN -1 THEN t1."n" END) AS c0, t1."d" AS c1, NULLIF(SUBSTRING('x', 3, 2), SUBSTRING(t1."s", 3, 1)) AS c2 FROM "rq_p" AS t1 WHERE (t1."s" LIKE '') ORDER BY 3 DESC, 1, 2 LIMIT 1  params: [11]
-- @name: randsql_31_31001200
-- @unordered
SELECT DISTINCT (CASE (SELECT COUNT(*) AS c0 FROM "rq_p" AS t2 WHERE (t1."k" = 1)) WHEN -1 THEN t1."n" END) AS c0, t1."d" AS c1, t1."s" AS c2 FROM "rq_p" AS t1;
