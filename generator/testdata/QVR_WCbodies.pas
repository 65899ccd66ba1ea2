unit QVR_WCbodies ;
interface
USES 
SysUtils,classes,QVRBase,QVR_WCstar,

QVR_WCline;
type
{Events: TOrders}


{Component Definition: TOrders}
TOrders = class(TQVRObject)
private
  fCount : Integer;
  fStar : TStar;
  fStar2 : TStar;
  fLine : TLine;
  fLine2 : TLine;
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;
   procedure Hello(Who: string);
   function Total(a: Integer; b: Integer):Integer;
   procedure onCreate;override;
   procedure Badge;

published
 property Count : Integer read fCount write fCount;
 property Star : TStar read fStar write fStar;
 property Star2 : TStar read fStar2 write fStar2;
 property Line : TLine read fLine write fLine;
 property Line2 : TLine read fLine2 write fLine2;
end;

{Events: _QVRMain}


{Component Definition: _QVRMain}
_QVRMain = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
end;


implementation
{Component Implementation: TOrders}
procedure TOrders.Hello(Who: string);
var
    i: Integer; 
begin
 for i := 1 to 2 do 
 Outputstream.write('<b>Hi</b>');

end;

function TOrders.Total(a: Integer; b: Integer):Integer;
var
    sum: Integer; 
begin
  sum := a + b;
  result := sum;

end;

procedure TOrders.onCreate;
begin

end;

procedure TOrders.Badge;
begin
fStar.execute;
 if Count > 0 then begin 
fStar2.execute;
 end; 

end;

 constructor TOrders.create(Aowner:TComponent);
begin
inherited create(aowner);

{CREATE WEBCOMPONENT: Star}fStar := TStar.create(self);
fStar.Start ;

{CREATE WEBCOMPONENT: Star2}fStar2 := TStar.create(self);
fStar2.Start ;

{CREATE WEBCOMPONENT: Line}fLine := TLine.create(self);
fLine.Start ;

{CREATE WEBCOMPONENT: Line2}fLine2 := TLine.create(self);
fLine2.Start ;
end;
 destructor TOrders.destroy;
begin
fStar.Pause;
fStar.Stop;
fStar.free;
fStar2.Pause;
fStar2.Stop;
fStar2.free;
fLine.Pause;
fLine.Stop;
fLine.free;
fLine2.Pause;
fLine2.Stop;
fLine2.free;
inherited destroy;
end;
 procedure TOrders.Execute;
var
    i: Integer; 
     s: string; 
begin
 Outputstream.write('<h1>Orders</h1>');
 if Count = 0 then 
 Outputstream.write('<p>None</p>');
 Outputstream.write('Total: ');
 Outputstream.write(IntToStr(Count)); 
 Outputstream.write(' items, don''t panic');
 for i := 1 to Count do begin 
 Outputstream.write('  <li>Order ');
fLine.execute;
 Outputstream.write('</li>');
fLine2.execute;
 end; 
 Outputstream.write('<p>This paragraph is long enoug');
 Outputstream.write('h that the markup before the next code ');
 Outputstream.write('block gets cut at thirty-nine character');
 Outputstream.write('s.</p>');
 s := 'x'; 
end;

{Component Implementation: _QVRMain}
 constructor _QVRMain.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor _QVRMain.destroy;
begin
inherited destroy;
end;
 procedure _QVRMain.Execute;
begin
 Outputstream.write('Plain text outside, it''s the main component.');
end;


end.
